/*
 * The dialog lays out its controls from a fixed template and hands every user action to a
 * FileBrowserModel, then redraws from the model's state. Each handler calls one model method;
 * where rows or places may have changed, showFolder rebuilds the list and the "Look in" combo from
 * scratch, and a row selection also copies the model's edit text back and updates the preview. The
 * model's open() runs before any control is filled, since the file types, the edit text and the
 * rows all come from it. The dialog deletes the shared image list in its destructor.
 */
#include "app/shell/CDlgFileBrowser.h"

#include <wx/artprov.h>
#include <wx/combobox.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>

#include "platform/d3dx/d3dxImage.h"
#include "platform/ui/uiText.h"

namespace {

using ui::ControlKind;

// The two preview bitmaps take the same rectangle inside the Preview group; both start hidden, and
// showPreview then shows one of them and hides the other.
constexpr ui::ControlTemplate kControls[] = {
    {-1, ControlKind::label, "Look in:", {7, 9, 40, 8}},
    {CFileBrowserDlg::idLookIn, ControlKind::dropDownCombo, "", {50, 7, 200, 12}},
    {CFileBrowserDlg::idUp, ControlKind::pushButton, "UP", {255, 6, 30, 14}},
    {CFileBrowserDlg::idFileList, ControlKind::fileList, "", {7, 24, 200, 130}},
    {-1, ControlKind::label, "File name:", {7, 162, 50, 8}},
    {CFileBrowserDlg::idFileName, ControlKind::edit, "", {60, 160, 180, 12}},
    {-1, ControlKind::label, "Files of type:", {7, 180, 50, 8}},
    {CFileBrowserDlg::idFileType, ControlKind::dropDownCombo, "", {60, 178, 180, 12}},
    {CFileBrowserDlg::idOk, ControlKind::pushButton, "Open", {250, 158, 60, 14}},
    {CFileBrowserDlg::idCancel, ControlKind::pushButton, "Cancel", {250, 176, 60, 14}},
    {-1, ControlKind::groupBox, "Preview", {212, 24, 98, 130}},
    {CFileBrowserDlg::idBitmapPreview, ControlKind::bitmap, "", {217, 36, 88, 88}},
    {CFileBrowserDlg::idIconPreview, ControlKind::bitmap, "", {217, 36, 88, 88}},
};
constexpr ui::DialogTemplate kTemplate = {"Open", {317, 217}, kControls};

constexpr int kPreviewSize = 128;
// The order matches the order of the two Add calls in the constructor: the folder icon is image 0,
// the file icon image 1.
enum IconIndex { kFolderIcon, kFileIcon };

// A picture the program reads, scaled to the preview size; invalid when it
// does not load.
wxBitmap loadPreview(const std::string& path) {
    // One mip level in A8R8G8B8 makes each pixel four bytes, read below as blue, green, red,
    // alpha.
    d3dx::ImageLoadDesc desc;
    desc.width = desc.height = kPreviewSize;
    desc.mipLevels = 1;
    desc.format = d3dx::Format::A8R8G8B8;
    d3dx::Image image;
    // A failed load or an image without surfaces gives an empty wxBitmap.
    if (!d3dx::LoadImageFromFile(path, desc, &image).ok() || image.surfaces.empty()) return wxBitmap();
    const d3dx::ImageSurface& surface = image.surface(0, 0);
    wxImage picture(static_cast<int>(surface.width), static_cast<int>(surface.height));
    // Copies BGRA into wxImage's RGB, dropping alpha: pixel 2, for example, is read from bytes 8
    // to 11 and written to bytes 6 to 8.
    for (uint32_t i = 0; i < surface.width * surface.height; ++i) {
        const uint8_t* bgra = &surface.bytes[i * 4];
        picture.GetData()[i * 3] = bgra[2];
        picture.GetData()[i * 3 + 1] = bgra[1];
        picture.GetData()[i * 3 + 2] = bgra[0];
    }
    return wxBitmap(picture);
}

}  // namespace

CFileBrowserDlg::CFileBrowserDlg(std::string* result, const std::vector<std::string>& filters,
                                 const std::string& folder, const std::string& title, const std::string& okText,
                                 bool saveMode, wxWindow* parent)
    : ui::TemplateDialog(parent, kTemplate, {idOk, idCancel}, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      model_(result, filters, folder, saveMode),
      icons_(new wxImageList(16, 16, true, 2)) {
    // One icon per kind, made once: rows share them.
    icons_->Add(wxArtProvider::GetBitmap(wxART_FOLDER, wxART_LIST, wxSize(16, 16)));
    icons_->Add(wxArtProvider::GetBitmap(wxART_NORMAL_FILE, wxART_LIST, wxSize(16, 16)));
    control<wxListCtrl>(idFileList)->SetImageList(icons_, wxIMAGE_LIST_SMALL);

    // Must come first: the type list, the selected type, the edit text and the rows below are all
    // read from the model.
    model_.open();
    wxComboBox* types = control<wxComboBox>(idFileType);
    for (const std::string& type : model_.fileTypes()) types->Append(ui::wxText(type));
    types->SetSelection(model_.selectedFileType());
    // ChangeValue sends no wxEVT_TEXT, so the model's typed() is not called back with its own
    // text.
    control<wxTextCtrl>(idFileName)->ChangeValue(ui::wxText(model_.editText()));
    showFolder();
    SetTitle(ui::wxText(title));
    control<wxWindow>(idOk)->SetLabel(ui::wxText(okText));
    control<wxWindow>(idUp)->SetLabel(ui::wxText("\xE2\x86\x91"));  // an arrow up
    control<wxWindow>(idBitmapPreview)->Hide();
    control<wxWindow>(idIconPreview)->Hide();
    control<wxWindow>(idFileName)->SetFocus();

    Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& e) {
        model_.chooseLookIn(e.GetSelection());
        showFolder();
    }, idLookIn);
    Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& e) {
        model_.chooseFileType(e.GetSelection());
        showFolder();
    }, idFileType);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        model_.goUp();
        showFolder();
    }, idUp);
    // OK ends the dialog only when the model accepts the result; otherwise it stays open with what
    // was typed.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { finishIf(model_.ok()); }, idOk);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        model_.cancel();
        // Cancel ends with the same code as OK, so the caller tells them apart by the result
        // string, which cancel() has emptied.
        EndModal(1);
    }, idCancel);
    // Every keystroke updates the caller's result path through the model.
    Bind(wxEVT_TEXT, [this](wxCommandEvent& e) { model_.typed(e.GetString().utf8_string()); }, idFileName);
    Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) {
        // False means no file was taken; a folder may have been entered, so the view is redrawn.
        const bool ends = model_.doubleClick(selectedRows());
        if (ends) EndModal(1);
        else showFolder();
    }, idFileList);
    Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) {
        const std::vector<int> rows = selectedRows();
        model_.click(rows);
        control<wxTextCtrl>(idFileName)->ChangeValue(ui::wxText(model_.editText()));
        // The preview follows the last selected row; with nothing selected it shows the plain file
        // icon.
        showPreview(rows.empty() ? nullptr : &model_.rows()[rows.back()]);
    }, idFileList);
    Bind(wxEVT_LIST_KEY_DOWN, [this](wxListEvent& e) {
        // Only Delete and Backspace act; any other key returns before the redraw.
        if (e.GetKeyCode() == WXK_DELETE) model_.deleteSelected(selectedRows());
        else if (e.GetKeyCode() == WXK_BACK) model_.goUp();
        else return;
        showFolder();
    }, idFileList);
}

CFileBrowserDlg::~CFileBrowserDlg() { delete icons_; }

std::vector<int> CFileBrowserDlg::selectedRows() const {
    std::vector<int> rows;
    // control<> is not const, so the const method casts to reach the list.
    const wxListCtrl* list = const_cast<CFileBrowserDlg*>(this)->control<wxListCtrl>(idFileList);
    // Walks the selected items from -1 onward, giving their indices in ascending order.
    for (long i = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); i >= 0;
         i = list->GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        rows.push_back(static_cast<int>(i));
    return rows;
}

void CFileBrowserDlg::showFolder() {
    wxListCtrl* list = control<wxListCtrl>(idFileList);
    // The list is rebuilt in model order, so a list index is also an index into model_.rows(),
    // which the handlers rely on.
    list->DeleteAllItems();
    long index = 0;
    for (const shell::FileRow& row : model_.rows())
        list->InsertItem(index++, ui::wxText(row.name), row.folder ? kFolderIcon : kFileIcon);

    wxComboBox* lookIn = control<wxComboBox>(idLookIn);
    lookIn->Clear();
    for (const shell::LookInEntry& entry : model_.lookIn()) lookIn->Append(ui::wxText(entry.text));
    lookIn->SetSelection(model_.selectedLookIn());
}

void CFileBrowserDlg::showPreview(const shell::FileRow* row) {
    auto* picture = control<wxStaticBitmap>(idBitmapPreview);
    auto* icon = control<wxStaticBitmap>(idIconPreview);
    // Only a file row with an image extension gets a picture; a folder, another file or no row
    // shows a 48 by 48 stock icon instead.
    if (row && !row->folder && shell::FileBrowserModel::isPreviewedImage(row->path)) {
        picture->SetBitmap(loadPreview(row->path));
        icon->Hide();
        picture->Show();
        return;
    }
    icon->SetBitmap(wxArtProvider::GetBitmap(row && row->folder ? wxART_FOLDER : wxART_NORMAL_FILE, wxART_OTHER,
                                             wxSize(48, 48)));
    picture->Hide();
    icon->Show();
}

void CFileBrowserDlg::finishIf(bool ends) {
    if (ends) EndModal(1);
}
