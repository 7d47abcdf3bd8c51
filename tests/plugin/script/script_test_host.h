#pragma once
// The test host of the script binding: the interpreter started once with
// ZRSystem registered, a fake script window that records what it is told, a
// document the scripts see, and helpers that run snippets.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// Whether freed memory can be told from live memory in this build.
#if defined(__SANITIZE_ADDRESS__)
#define ZR_SEES_FREED_MEMORY 1
#else
#define ZR_SEES_FREED_MEMORY 0
#endif

#include "model/document.h"
#include "plugin/script/script_host.h"


class FakeScriptWindow : public MScriptWindow {
public:
    void ShowMessage(const std::wstring& text) override { messages.push_back(text); }
    void AppendLogLine(const std::wstring& line) override { log.push_back(line); }
    void ClearLog() override { log.clear(); }
    void SetCaret(int r, int c) override
    {
        row = r;
        column = c;
    }
    void SetErrorLine(int r) override { errorLine = r; }

    std::vector<std::wstring> messages;
    std::vector<std::wstring> log;
    int row = -1;
    int column = -1;
    int errorLine = -1;
};

// Each test gets a fresh namespace with "from ZRSystem import *", a fresh
// document as the main window's, and the fake window.
class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs statements in the test's namespace; "" when they succeed, else
    // "Class: message" of the error they raised.
    std::string Exec(const std::string& code);
    // repr of the expression's value, or "Class: message".
    std::string Eval(const std::string& expression);
    // A name of the test's namespace (borrowed), or null.
    void* Global(const char* name);
    // Replaces the main window's document with a new one.
    void ReplaceDocument();
    // Runs every case with a fresh document and namespace; failures name
    // the case.
    void ExpectCases(const std::vector<struct ScriptCase>& cases);

    std::unique_ptr<MDocument> document;
    FakeScriptWindow window;
    int lightPanelUpdates = 0;

private:
    void FreshNamespace();

    void* globals = nullptr;
};

// One snippet: statements to run, then the expression and its expected repr
// (or "Class: message").
struct ScriptCase {
    const char* setup;
    const char* expression;
    const char* expected;
};
