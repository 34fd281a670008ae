// An element's callback may delete that element, or the dialog it lies on,
// while the element is still handling the event that called it: the
// deletion waits for the next purge, so the rest of the event, the other
// elements' turn at it and the next frames touch nothing freed, and the
// elements are gone afterwards (a dialog's children stay, on no form).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/engine/gui/guiTestBench.h"

namespace {

struct Case {
    const char* name;
    const char* make;                               // Lua that makes the element(s) calling `kill`
    std::function<void(guitest::GuiBench&)> fire;   // input that fires the callback
    std::vector<const char*> gone;                  // names that no longer exist afterwards
};

void press(guitest::GuiBench& bench, uint32_t key) {
    bench.key(key, simKeyState_pressed);
    bench.key(key, simKeyState_released);
}

}  // namespace

TEST(GuiCallbackDeletion, AnElementDeletesItselfOrItsDialogFromItsOwnCallback) {
    const Case cases[] = {
        {"button deletes itself", "createGuiButton('w', 100, 100, 80, 24, 'Go', 'killSelf')",
         [](auto& b) { b.click(140, 110); }, {"w"}},
        {"button deletes itself by Lua text", "createGuiButton('w', 100, 100, 80, 24, 'Go', 'record(\"kill\") destroyGuiElement(\"w\")')",
         [](auto& b) { b.click(140, 110); }, {"w"}},
        {"button deletes its dialog",
         "createGuiDialogBox('d', 50, 50, 300, 200, 'Dialog', 'floating', '') gui_setCurrentDialogForm('d')"
         "createGuiButton('w', 100, 100, 80, 24, 'Go', 'killDialog') gui_setCurrentDialogForm('')",
         [](auto& b) { b.click(140, 110); }, {"d"}},
        {"check box deletes itself", "createGuiCheckBox('w', 100, 100, 22, 22, '', 'killSelf')",
         [](auto& b) {
             b.moveTo(110, 110);
             b.press();
             b.release();
         },
         {"w"}},
        {"list deletes itself", "createGuiListBox('w', 100, 100, 200, 100, '', 'killSelf') gui_setText('w', 'a')",
         [](auto& b) { b.click(150, 115); }, {"w"}},
        {"tree deletes itself", "createGuiTreeViewBox('w', 100, 100, 200, 100, '', 'killSelf') gui_setText('w', 'a')",
         [](auto& b) { b.click(200, 112); }, {"w"}},
        {"edit box deletes its dialog on Enter",
         "createGuiDialogBox('d', 50, 50, 300, 200, 'Dialog', 'floating', '') gui_setCurrentDialogForm('d')"
         "createGuiEditBox('w', 100, 100, 120, 20, 'killDialog') gui_setCurrentDialogForm('')",
         [](auto& b) {
             b.click(111, 110);
             b.advance(200.0);
             b.character('x');
             press(b, 13);
         },
         {"d"}},
        {"edit box deletes itself on a click outside",
         "createGuiEditBox('w', 100, 100, 120, 20, 'killSelf')",
         [](auto& b) {
             b.click(111, 110);
             b.advance(200.0);
             b.character('x');
             b.click(500, 500);
         },
         {"w"}},
    };
    for (const Case& c : cases) {
        guitest::GuiBench bench;
        bench.recordCalls();
        bench.lua("function killSelf(name) record('kill', name) destroyGuiElement(name) end "
                  "function killDialog(name) record('kill', name) destroyGuiElement('d') end");
        bench.lua(c.make);
        bench.lua("createGuiLabel('bystander', 400, 400, 100, 20, '', 'still here', 'left')");
        bench.render();
        bench.advance(600.0);  // past every widget's young-element delay
        c.fire(bench);
        bench.render();  // the frame goes on with the elements marked
        bench.advance(16.0);
        bench.advance(simSafeDeleteObject::kDelayMs + 100.0);
        bench.render();
        const std::vector<std::string> calls = bench.takeCalls();
        EXPECT_FALSE(calls.empty()) << c.name << ": the callback ran";
        for (const char* name : c.gone)
            EXPECT_EQ(bench.luaValue(std::string("gui_exists('") + name + "')"), "0") << c.name << ": " << name;
        EXPECT_EQ(bench.luaValue("gui_exists('bystander')"), "1") << c.name;
        // A dialog's children outlive it, on no form.
        if (simGuiElement* left = bench.find("w")) {
            EXPECT_EQ(left->getParentForm(), nullptr) << c.name;
        }
        // The bench's end deletes whatever is left.
    }
}
