// The editor on EGL with the File menu's commands over the real model-scheme
// kind, the model picker and file browser answering from the test: New,
// Save, Open and Export run as the menu runs them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/scheme/tbGeometry.h"
#include "app/scheme/tbModelSchemeKind.h"
#include "app/scheme/tbProject_model.h"
#include "app/scheme/tbSchemeEditing.h"
#include "app/scheme/tbTextureMap.h"
#include "app/shell/tbCommandWindows.h"
#include "app/window/tbMenuIds.h"
#include "app/window/tbProjectCommands.h"
#include "tests/app/scheme/editorOnGl.h"
#include "tests/support/editor/quietCommandWindows.h"

namespace windowtest {

// The windows the File commands ask: the model picker, the file browser
// and the export-scheme dialog answer from the test.
class AnsweringWindows : public testsupport::QuietCommandWindows {
public:
    std::string pickModel() override { return "kestrel"; }
    std::string chooseFile(const tbFileRequest&) override { return file; }
    std::string chooseSchemeName(const std::string&, const std::string&) override { return schemeName; }
    std::string file;
    std::string schemeName;
};

class SchemeCommandsOnGl : public apptest::EditorOnGl {
protected:
    void SetUp() override {
        startEditor(320, 240, tbToolState::kModeScheme);
        if (HasFatalFailure()) return;
        editing = tbMakeCurrentSchemeEditing();
        const tbCommandContext context{windows,     app->tools(), app->progress(), *editing, documents.path() + "/",
                                       "TolvaneBuilder"};
        commands = std::make_unique<tbProjectCommands>(
            context, std::vector<tbKindCommands>{{tbMenu::newModelScheme, tbMenu::openModelScheme,
                                                  tbModelSchemeKind(app->tools(), app->progress(), *editing)}});
    }
    void TearDown() override {
        app->setAfterFrame({});
        delete tbProject::current();
        commands.reset();
        editing.reset();
        stopEditor();
    }
    tbTextureMap& map() {
        auto* project = dynamic_cast<tbProject_model*>(tbProject::current());
        EXPECT_NE(project, nullptr);
        return *project->getModel()->getTextureMap();
    }

    AnsweringWindows windows;
    std::unique_ptr<tbSchemeEditing> editing;
    std::unique_ptr<tbProjectCommands> commands;
};

}  // namespace windowtest
