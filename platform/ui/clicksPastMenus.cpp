#include "platform/ui/clicksPastMenus.h"

#include <gtk/gtk.h>

namespace ui {

namespace {

// Where an open menu hangs from: the outermost menu shell it was opened from
// (the menu bar, or the menu itself when it popped up on its own) and the
// window of the bar or control it hangs from.
struct MenuOwner {
    GtkMenuShell* outermost;
    GtkWidget* window;
};

MenuOwner ownerOf(GtkMenu* menu) {
    GtkWidget* shell = GTK_WIDGET(menu);
    GtkWidget* anchor = shell;
    while (GTK_IS_MENU(shell)) {
        anchor = gtk_menu_get_attach_widget(GTK_MENU(shell));
        if (!anchor) {
            anchor = shell;
            break;
        }
        // A submenu hangs from an item of its parent menu, a menu bar's menu
        // from an item of the bar; a list's menu from the list's box.
        GtkWidget* parent = gtk_widget_get_parent(anchor);
        if (!GTK_IS_MENU_SHELL(parent)) break;
        shell = parent;
    }
    return {GTK_MENU_SHELL(shell), gtk_widget_get_toplevel(anchor)};
}

// Called as GTK hands any widget a press. Only a press that GTK redirected to
// an open menu from a control of another window of the program is acted on.
gboolean passPressOn(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
    if (count < 2) return TRUE;
    auto* receiver = static_cast<GtkWidget*>(g_value_get_object(&values[0]));
    auto* event = static_cast<GdkEvent*>(g_value_get_boxed(&values[1]));
    if (!GTK_IS_MENU(receiver) || !event || event->type != GDK_BUTTON_PRESS) return TRUE;
    GtkWidget* target = gtk_get_event_widget(event);
    GtkWidget* window = target ? gtk_widget_get_toplevel(target) : nullptr;
    // Presses in the menus (pop-up windows of their own) stay theirs.
    if (!GTK_IS_WINDOW(window) || gtk_window_get_window_type(GTK_WINDOW(window)) != GTK_WINDOW_TOPLEVEL) return TRUE;
    const MenuOwner owner = ownerOf(GTK_MENU(receiver));
    if (window == owner.window) return TRUE;
    // Closed first, so GTK's grab and the menu's hold on the pointer are
    // gone and the press goes where it was made; its release follows it
    // there. The menu, handed the press after this, finds itself closed and
    // lets it be.
    gtk_menu_shell_cancel(owner.outermost);
    GdkEvent* press = gdk_event_copy(event);
    gtk_main_do_event(press);
    gdk_event_free(press);
    return TRUE;
}

}  // namespace

ClicksPastMenus::ClicksPastMenus() : signal_(g_signal_lookup("button-press-event", GTK_TYPE_WIDGET)) {
    if (signal_) hook_ = g_signal_add_emission_hook(signal_, 0, passPressOn, nullptr, nullptr);
}

ClicksPastMenus::~ClicksPastMenus() {
    if (hook_) g_signal_remove_emission_hook(signal_, hook_);
}

}  // namespace ui
