#pragma once
// Shared set-up of the shell tests: a private profile and program folder, and an application
// whose documents come from a fake so that the shell is what is tested.

#include "app/childfrm.h"
#include "app/doctemplate.h"
#include "app/mainfrm.h"
#include "app/vok_qkiv.h"
#include "document/vok_qkivdoc.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// Files named "*bad*" refuse to open; others open and show their path as title.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the application with the given command line and fake documents.
    void Start(const QStringList& args = {});
    // A file in the test's folder (created, with a little content).
    QString MakeFile(const QString& name);
    CVOK_QKIVDoc* Open(const QString& name);
    int WindowCount() const;
    static void Flush();
    // The texts of the menu bar's popups.
    QStringList MenuBarTitles() const;
    bool Enabled(int id) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<CVOK_QKIVApp> m_app;
    CMainFrame* m_frame = nullptr;
    CDocTemplate* m_tmpl = nullptr;
    QStringList m_log;          // what the fake documents were asked, in order
    bool m_refuseClose = false; // the fake's close answers "keep open"
    bool m_realDocuments = false; // Start() keeps the document's own operations
};
