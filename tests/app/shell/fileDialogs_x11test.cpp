// The file browser, the model picker and the export-name dialogs on the
// display: each opens on a fixture folder, is driven through its control ids
// and gives its result.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include "app/shell/CDlgExport.h"
#include "app/shell/CDlgFileBrowser.h"
#include "app/shell/CDlgModelPicker.h"
#include "platform/ui/messageBox.h"
#include "tests/support/imageSamples.h"
#include "tests/support/tempFolder.h"
#include "tests/support/ui/screenshot.h"
#include "tests/support/ui/wxTestApp.h"

namespace {

// Saves a capture of the window under the given name and checks that it has at least three
// distinct colours, so a blank or flat, unpainted capture fails.
void keepPhotograph(wxWindow* window, const std::string& name) {
    // wx's own list control lays its rows out when the program is idle,
    // which the capture waits for.
    const wxImage shot = test::captureWindow(window);
    EXPECT_TRUE(test::keepScreenshot(shot, name));
    EXPECT_GE(test::distinctColours(shot), 3) << name;
}

// The state and the mask are the same two bits, so only selection and focus change. The tests read
// the file-name edit right after this, so they rely on the dialog reacting to the new selection.
void selectRow(wxListCtrl* list, long row) {
    list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                       wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

// Setting the item state does not activate a row, so the activation event is built and processed
// here after the row is selected. It is processed at once, so the navigation it causes is visible
// when this returns.
void activateRow(wxListCtrl* list, long row) {
    selectRow(list, row);
    wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
    event.SetEventObject(list);
    // The handler reads the row from the event's index, so it must be set along with the
    // selection.
    event.m_itemIndex = row;
    list->GetEventHandler()->ProcessEvent(event);
}

// wxListBox::SetSelection sends no event, so the matching event is sent by hand. The type can be a
// double-click, which the export tests use to pick an entry.
void chooseListBoxEntry(wxListBox* list, int index, wxEventType type = wxEVT_LISTBOX) {
    list->SetSelection(index);
    wxCommandEvent event(type, list->GetId());
    event.SetEventObject(list);
    event.SetInt(index);
    list->GetEventHandler()->ProcessEvent(event);
}

class ProjectsFolder : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::startWx());
        const imagesamples::Bytes picture = imagesamples::bmp24(imagesamples::pattern(64, 48, false));
        folder.write("picture.bmp", std::string(picture.begin(), picture.end()));
        folder.write("scheme.tvp", "p");
        folder.write("notes.txt", "n");
        std::filesystem::create_directories(folder.file("Sub"));
        folder.write("Sub/inner.tvp", "p");
    }
    testsupport::TempFolder folder;
};

}  // namespace

// Opens on the start folder, enters Sub, goes back up, switches types and returns the selected
// bitmap when OK is clicked.
TEST_F(ProjectsFolder, FileBrowserOpensNavigatesPreviewsAndReturnsTheClickedFile) {
    std::string result;
    // The arguments are the result string, the offered types, the start folder, the title, the OK
    // button's label, a false save flag and no parent.
    CFileBrowserDlg dialog(&result, {"*.tvp", "*.bmp"}, folder.path(), "Open model scheme", "Open", false, nullptr);
    EXPECT_EQ(dialog.GetTitle(), "Open model scheme");
    EXPECT_EQ(dialog.control<wxWindow>(CFileBrowserDlg::idOk)->GetLabel(), "Open");
    // runModal runs the lambda while the dialog is modal and returns the dialog's answer.
    const int answer = test::runModal(dialog, [&] {
        auto* list = dialog.control<wxListCtrl>(CFileBrowserDlg::idFileList);
        auto* types = dialog.control<wxComboBox>(CFileBrowserDlg::idFileType);
        auto chooseType = [&](int index) {
            types->SetSelection(index);
            wxCommandEvent change(wxEVT_COMBOBOX, CFileBrowserDlg::idFileType);
            change.SetInt(index);
            types->GetEventHandler()->ProcessEvent(change);
        };
        // The types sorted, the first selected: "*.bmp".
        ASSERT_EQ(types->GetCount(), 3u);
        // Sorted, "*.bmp" comes before "*.tvp", and the all-files entry makes the third.
        EXPECT_EQ(types->GetStringSelection(), "*.bmp");
        // The bitmap filter hides scheme.tvp and notes.txt, while the Sub folder is listed first.
        ASSERT_EQ(list->GetItemCount(), 2);
        EXPECT_EQ(list->GetItemText(0), "Sub");
        EXPECT_EQ(list->GetItemText(1), "picture.bmp");
        activateRow(list, 0);
        EXPECT_EQ(dialog.model().currentFolder(), folder.file("Sub"));
        EXPECT_EQ(list->GetItemCount(), 0) << "inner.tvp is not a bitmap";
        dialog.clickButton(CFileBrowserDlg::idUp);
        EXPECT_EQ(dialog.model().currentFolder(), folder.path());
        // Index 1 is "*.tvp" after sorting, so the list becomes Sub and scheme.tvp.
        chooseType(1);
        ASSERT_EQ(list->GetItemCount(), 2);
        EXPECT_EQ(list->GetItemText(1), "scheme.tvp");
        chooseType(0);
        // Back on the bitmap filter, row 1 is picture.bmp. Selecting it fills the edit and shows
        // the preview.
        selectRow(list, 1);
        EXPECT_EQ(dialog.control<wxTextCtrl>(CFileBrowserDlg::idFileName)->GetValue(), "picture.bmp");
        auto* preview = dialog.control<wxStaticBitmap>(CFileBrowserDlg::idBitmapPreview);
        EXPECT_TRUE(preview->IsShown());
        // The 64-pixel-wide picture is previewed 128 pixels wide.
        EXPECT_EQ(preview->GetBitmap().GetWidth(), 128);
        keepPhotograph(&dialog, "fileBrowser");
        dialog.clickButton(CFileBrowserDlg::idOk);
    });
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(result, folder.file("picture.bmp"));
}

TEST_F(ProjectsFolder, FileBrowserSavesATypedNameWithTheTypesExtensionAndCancelEmpties) {
    // A default name given in the result shows in the edit when the dialog opens.
    std::string result = "scheme.tvp";
    CFileBrowserDlg save(&result, {"*.tvp"}, folder.path(), "Save Project", "Save", true, nullptr);
    test::runModal(save, [&] {
        auto* edit = save.control<wxTextCtrl>(CFileBrowserDlg::idFileName);
        EXPECT_EQ(edit->GetValue(), "scheme.tvp");
        // The typed name has no extension, so the save adds ".tvp" and places it in the start
        // folder. fresh.tvp does not exist, so no replace question is asked.
        edit->SetValue("fresh");
        save.clickButton(CFileBrowserDlg::idOk);
    });
    EXPECT_EQ(result, folder.file("fresh.tvp"));

    // result still holds the saved path here. Cancel must empty it even with scheme.tvp selected.
    CFileBrowserDlg open(&result, {"*.tvp"}, folder.path(), "Open", "Open", false, nullptr);
    test::runModal(open, [&] {
        selectRow(open.control<wxListCtrl>(CFileBrowserDlg::idFileList), 1);
        open.clickButton(CFileBrowserDlg::idCancel);
    });
    EXPECT_EQ(result, "");
}

// A file named in Latin-1 shows with U+FFFD in the list and the edit. A
// letter typed in the edit and deleted again saves over that file, after the
// replace question, never beside it under a look-alike name.
TEST_F(ProjectsFolder, FileBrowserSavesOverANameThatIsNotUtf8WhenItsEditIsUndone) {
    // é written as the single Latin-1 byte, which is not valid UTF-8.
    folder.write("caf\xE9.tvp", "old");
    const wxString shown = wxString::FromUTF8("caf\xEF\xBF\xBD.tvp");
    ui::ScriptedAnswers answers({ui::MessageAnswer::yes});
    std::string result;
    CFileBrowserDlg save(&result, {"*.tvp"}, folder.path(), "Save Project", "Save", true, nullptr);
    test::runModal(save, [&] {
        auto* list = save.control<wxListCtrl>(CFileBrowserDlg::idFileList);
        // Row 0 is Sub, so the file is row 1, shown with a replacement character.
        ASSERT_EQ(list->GetItemText(1), shown);
        selectRow(list, 1);
        auto* edit = save.control<wxTextCtrl>(CFileBrowserDlg::idFileName);
        EXPECT_EQ(edit->GetValue(), shown);
        // Appending a letter and removing it leaves the edit as it was shown, so the save must go
        // back to the file's original bytes.
        edit->AppendText("x");
        edit->Remove(edit->GetLastPosition() - 1, edit->GetLastPosition());
        save.clickButton(CFileBrowserDlg::idOk);
    });
    // The result holds the Latin-1 name, not its UTF-8 look-alike, and the replace question was
    // answered yes.
    EXPECT_EQ(result, folder.file("caf\xE9.tvp"));
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].text, result + " already exists.\nDo you want to replace it?");
}

TEST(ModelPickerWindow, OnlyAModelCanBeChosen) {
    ASSERT_TRUE(test::startWx());
    testsupport::TempFolder root;
    // A single model, kestrel, is placed under gliders/school on disk.
    std::filesystem::create_directories(root.file("objects/aircraft/gliders/school/kestrel"));
    root.write("objects/aircraft/gliders/school/kestrel/kestrel.tvm", "");
    // Cancelling the second picker must leave whatever is in result, so it starts with a value of
    // its own.
    std::string result = "unchanged";
    CDlgSelectModel dialog(&result, root.path(), nullptr);
    // The picker, title bar and all, fits a screen of 768 lines.
    EXPECT_LT(dialog.GetClientSize().y + 40, 768);
    test::runModal(dialog, [&] {
        auto* tree = dialog.control<wxTreeCtrl>(CDlgSelectModel::idTree);
        // The root has five categories, including empty ones with no folder on disk.
        EXPECT_EQ(tree->GetChildrenCount(tree->GetRootItem(), false), 5u);
        wxTreeItemIdValue cookie;
        wxTreeItemId category = tree->GetFirstChild(tree->GetRootItem(), cookie);  // helicopters, empty
        tree->SelectItem(category);
        // Select on the empty first category must not end the dialog.
        dialog.clickButton(CDlgSelectModel::idSelect);
        EXPECT_TRUE(dialog.IsModal()) << "an empty category is not a model";
        // The cookie is stepped twice to reach the third category, gliders.
        category = tree->GetNextChild(tree->GetRootItem(), cookie);  // fixedWing
        category = tree->GetNextChild(tree->GetRootItem(), cookie);  // gliders
        tree->ExpandAll();
        wxTreeItemIdValue inner;
        const wxTreeItemId group = tree->GetFirstChild(category, inner);
        const wxTreeItemId model = tree->GetFirstChild(group, inner);
        ASSERT_TRUE(model.IsOk());
        EXPECT_EQ(tree->GetItemText(model), "kestrel");
        tree->SelectItem(model);
        keepPhotograph(&dialog, "modelPicker");
        dialog.clickButton(CDlgSelectModel::idSelect);
    });
    // The result is the model's path below the category level, without the .tvm file.
    EXPECT_EQ(result, "gliders/school/kestrel");

    CDlgSelectModel cancelled(&result, root.path(), nullptr);
    test::runModal(cancelled, [&] { cancelled.clickButton(CDlgSelectModel::idCancel); });
    EXPECT_EQ(result, "gliders/school/kestrel");
}

TEST(ExportWindows, SchemeDialogRefusesABadNameDeletesAndExportsAPickedName) {
    ASSERT_TRUE(test::startWx());
    testsupport::TempFolder settings;
    std::filesystem::create_directories(settings.file("Schemes"));
    // Only the two schemes named with the "Alpha#" prefix belong to the model the dialog is given.
    for (const char* name : {"Alpha#Red.bmp", "Alpha#Blue.bmp", "Beta#Green.bmp"}) settings.write(std::string("Schemes/") + name, "b");
    std::string name = "Re";
    CDlgExportScheme dialog(&name, settings.path() + "/", "Alpha", nullptr);
    // Yes to Delete; then No and Yes to replacing the scheme double-clicked.
    ui::ScriptedAnswers answers({ui::MessageAnswer::yes, ui::MessageAnswer::no, ui::MessageAnswer::yes});
    test::runModal(dialog, [&] {
        auto* list = dialog.control<wxListBox>(CDlgExportScheme::idList);
        auto* edit = dialog.control<wxTextCtrl>(CDlgExportScheme::idName);
        // Beta's scheme is left out, so Blue and Red are listed with Blue first.
        ASSERT_EQ(list->GetCount(), 2u);
        EXPECT_EQ(list->GetSelection(), 1) << "the first entry beginning with the name";
        // A slash in the name is refused with an error box, and the dialog stays open. That box
        // takes none of the scripted answers.
        edit->SetValue("bad/name");
        dialog.clickButton(CDlgExportScheme::idExport);
        EXPECT_TRUE(dialog.IsModal());
        EXPECT_EQ(answers.asked().at(0).title, "Error exporting scheme");
        // Choosing Red copies the part after "Alpha#", without the extension, into the edit.
        chooseListBoxEntry(list, 1);
        EXPECT_EQ(edit->GetValue(), "Red");
        // Delete takes the first scripted yes, removes Alpha#Red.bmp and refreshes the list.
        dialog.clickButton(CDlgExportScheme::idDelete);
        EXPECT_FALSE(std::filesystem::exists(settings.file("Schemes/Alpha#Red.bmp")));
        ASSERT_EQ(list->GetCount(), 1u);
        EXPECT_EQ(edit->GetValue(), "Blue") << "the first remaining scheme";
        keepPhotograph(&dialog, "exportScheme");
        // A stored scheme is replaced only after asking; No keeps the dialog.
        chooseListBoxEntry(list, 0, wxEVT_LISTBOX_DCLICK);
        EXPECT_TRUE(dialog.IsModal());
        EXPECT_EQ(edit->GetValue(), "Blue");
        EXPECT_EQ(answers.asked().back().text,
                  settings.file("Schemes/Alpha#Blue.bmp") + " already exists.\nDo you want to replace it?");
        // The second double-click takes the final yes, which ends the dialog with Blue as the
        // name.
        chooseListBoxEntry(list, 0, wxEVT_LISTBOX_DCLICK);
    });
    EXPECT_EQ(name, "Blue");
    // Four boxes in all: the error, the delete question and two replace questions.
    EXPECT_EQ(answers.asked().size(), 4u);
}

TEST(ExportWindows, FlyingSiteDialogExportsAllThreeTextsAndCancelEmptiesOnlyTheFileName) {
    ASSERT_TRUE(test::startWx());
    testsupport::TempFolder settings;
    // The site folder "Meadow" is the only entry, and the given file name "Mea" selects it.
    std::filesystem::create_directories(settings.file("Flying sites/Meadow"));
    std::string fileName = "Mea", siteName = "My meadow", description = "Grass";
    CDlgExportFlyingSite dialog(&fileName, &siteName, &description, settings.path() + "/", nullptr);
    test::runModal(dialog, [&] {
        EXPECT_EQ(dialog.control<wxListBox>(CDlgExportFlyingSite::idList)->GetSelection(), 0);
        EXPECT_EQ(dialog.control<wxTextCtrl>(CDlgExportFlyingSite::idName)->GetValue(), "My meadow");
        dialog.control<wxTextCtrl>(CDlgExportFlyingSite::idFileName)->SetValue("Hill");
        dialog.control<wxTextCtrl>(CDlgExportFlyingSite::idDescription)->SetValue("Windy\nhill");
        keepPhotograph(&dialog, "exportFlyingSite");
        dialog.clickButton(CDlgExportFlyingSite::idExport);
    });
    EXPECT_EQ(fileName, "Hill");
    EXPECT_EQ(siteName, "My meadow");
    EXPECT_EQ(description, "Windy\nhill");

    // Cancel clears only the file name. The site name and description keep the values exported
    // before.
    CDlgExportFlyingSite cancelled(&fileName, &siteName, &description, settings.path() + "/", nullptr);
    test::runModal(cancelled, [&] { cancelled.clickButton(CDlgExportFlyingSite::idCancel); });
    EXPECT_EQ(fileName, "");
    EXPECT_EQ(siteName, "My meadow");
    EXPECT_EQ(description, "Windy\nhill");
}

// Texts of an older site that are not UTF-8 show with U+FFFD; exported
// without an edit they keep their bytes, while a box the user edits gives
// what was typed.
TEST(ExportWindows, FlyingSiteDialogKeepsTheBytesOfTextsNotEdited) {
    ASSERT_TRUE(test::startWx());
    testsupport::TempFolder settings;
    // Both texts hold Latin-1 bytes that are not valid UTF-8.
    const std::string oldName = "Caf\xE9 site", oldDescription = "Pr\xE9 \xE0 l'\xE9tang";
    // Runs once with the description left as shown and once with it edited.
    for (const bool editDescription : {false, true}) {
        SCOPED_TRACE(editDescription);
        std::string fileName = "Meadow", siteName = oldName, description = oldDescription;
        CDlgExportFlyingSite dialog(&fileName, &siteName, &description, settings.path() + "/", nullptr);
        test::runModal(dialog, [&] {
            auto* name = dialog.control<wxTextCtrl>(CDlgExportFlyingSite::idName);
            EXPECT_EQ(name->GetValue(), wxString::FromUTF8("Caf\xEF\xBF\xBD site"));
            if (editDescription) {
                auto* box = dialog.control<wxTextCtrl>(CDlgExportFlyingSite::idDescription);
                // Once edited, the description is returned as the UTF-8 of what the box shows:
                // each bad byte becomes U+FFFD, and the "!" is added.
                box->SetValue(box->GetValue() + "!");
            }
            dialog.clickButton(CDlgExportFlyingSite::idExport);
        });
        EXPECT_EQ(fileName, "Meadow");
        EXPECT_EQ(siteName, oldName) << "unedited: byte for byte";
        EXPECT_EQ(description, editDescription ? "Pr\xEF\xBF\xBD \xEF\xBF\xBD l'\xEF\xBF\xBDtang!" : oldDescription);
    }
}

// Every box of the flying-site dialog holds what its field can: a long
// accented name is cut to whole letters within 255 bytes, and a letter typed
// into the full description is not taken, the text before and after it kept.
TEST(ExportWindows, FlyingSiteBoxesHoldNoMoreBytesThanTheirFields) {
    ASSERT_TRUE(test::startWx());
    testsupport::TempFolder settings;
    // The description starts at 255 bytes, which already fills its field.
    std::string fileName = "Meadow", siteName, description(255, 'd');
    CDlgExportFlyingSite dialog(&fileName, &siteName, &description, settings.path() + "/", nullptr);
    std::string accented;
    // 200 two-byte letters make 400 bytes of UTF-8.
    for (int i = 0; i < 200; ++i) accented += "\xC3\xA9";
    ui::ScriptedAnswers answers;
    test::runModal(dialog, [&] {
        auto* name = dialog.control<wxTextCtrl>(CDlgExportFlyingSite::idName);
        auto* box = dialog.control<wxTextCtrl>(CDlgExportFlyingSite::idDescription);
        name->SetValue(wxString::FromUTF8(accented));
        box->SetInsertionPoint(10);
        // One more two-byte letter inserted at offset 10 would pass the limit, so the box must
        // refuse it whole.
        box->WriteText(wxString::FromUTF8("\xC3\xA9"));
        // The boxes are cut back once the toolkit has done inserting.
        dialog.CallAfter([&, name, box] {
            // 255 bytes would split a two-byte letter, so the name is cut to 254 bytes, which is
            // 127 whole letters.
            EXPECT_EQ(name->GetValue().utf8_string(), accented.substr(0, 254));
            EXPECT_EQ(box->GetValue().utf8_string(), description);
            dialog.clickButton(CDlgExportFlyingSite::idExport);
            // If Export did not end the dialog, Cancel ends it so the modal loop returns.
            if (dialog.IsModal()) dialog.clickButton(CDlgExportFlyingSite::idCancel);
        });
    });
    // The cuts happen silently, with no message box.
    EXPECT_TRUE(answers.asked().empty());
    EXPECT_EQ(siteName, accented.substr(0, 254));
}
