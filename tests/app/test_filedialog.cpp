// The save dialog of test files: its place on the screen and the ".VOK" ending.
#include "app/appprompt.h"
#include "app/filedialogex.h"
#include "app/modalscript.h"

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// Checks the save dialog from three sides: where it appears, what it makes of a typed name, and
// whether it asks before overwriting. The first two tests build CFileDialogEx directly and drive
// it without a modal loop, by show(), selectFile() and accept(). The last goes through
// CAppPrompt::GetSaveFileName, where a ModalScript looks at the dialog and rejects it while that
// call is still running.
TEST(FileDialogEx, PlacedAtTheHorizontalCentre25PixelsDown)
{
    struct Case { int screen, client, x; };
    // x is half of screen minus client, and an odd difference drops its half: 1024 - 601 = 423
    // gives 211. A client wider than the screen gives a negative x: 800 - 1000 = -200 gives -100.
    const Case cases[] = {{1024, 600, 212}, {1024, 601, 211}, {800, 1000, -100}, {1920, 0, 960}};
    for (const Case& c : cases) {
        EXPECT_EQ(CFileDialogEx::Placement(c.screen, c.client), CPoint(c.x, 25)) << c.screen << " " << c.client;
    }

    CFileDialogEx dlg(false, QStringLiteral("VOK"), QString(), QStringLiteral("VOK(*.VOK)|*.VOK||"));
    dlg.resize(500, 400);
    dlg.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(dlg.IsPlaced());
    const int screenWidth = dlg.screen()->geometry().width();
    EXPECT_EQ(dlg.pos(), QPoint((screenWidth - dlg.width()) / 2, 25));
    EXPECT_EQ(dlg.size(), QSize(500, 400));   // the size stays
    EXPECT_EQ(dlg.nameFilters(), QStringList{"VOK(*.VOK) (*.VOK)"});
    dlg.hide();
}

TEST(FileDialogEx, TypedNameWithoutEndingGetsVok)
{
    QTemporaryDir dir;
    struct Case { const char* typed; const char* chosen; };
    // A name with another ending keeps it here; the document's Save As then appends ".VOK".
    const Case cases[] = {{"b", "b.VOK"}, {"b.VOK", "b.VOK"}, {"b.ORG", "b.ORG"}};
    for (const Case& c : cases) {
        CFileDialogEx dlg(false, QStringLiteral("VOK"), QString(), QStringLiteral("VOK(*.VOK)|*.VOK||"));
        dlg.setDirectory(dir.path());
        dlg.show();
        dlg.selectFile(dir.filePath(QString::fromUtf8(c.typed)));
        // accept() is a protected slot of QFileDialog, so it is called by name through the
        // meta-object. The dialog lives in this thread, so the call has finished when result() is
        // read.
        QMetaObject::invokeMethod(&dlg, "accept");
        EXPECT_EQ(dlg.result(), QDialog::Accepted) << c.typed;
        EXPECT_EQ(dlg.GetPathName(), dir.filePath(QString::fromUtf8(c.chosen))) << c.typed;
    }
}

TEST(FileDialogEx, TheProgramsSaveDialogAsksBeforeReplacingOnlyWhereTheCallerDoesNot)
{
    // Save As asks itself, with the name it will really write; the dialog would ask again.
    QTemporaryDir dir;
    for (const bool confirm : {true, false}) {
        FileChoice choice;
        choice.fileName = dir.filePath(QStringLiteral("Pile1"));
        choice.confirmOverwrite = confirm;
        // Starts as the opposite of the expected value, so the check below also fails if the
        // script never met a file dialog.
        bool dialogConfirms = !confirm;
        QString folder;
        ModalScript script([&](QWidget* dlg) {
            auto* files = qobject_cast<QFileDialog*>(dlg);
            if (!files) return;
            dialogConfirms = !files->testOption(QFileDialog::DontConfirmOverwrite);
            folder = files->directory().absolutePath();
            files->reject();
        });
        CAppPrompt prompt;
        EXPECT_TRUE(prompt.GetSaveFileName(choice).isEmpty());
        EXPECT_EQ(dialogConfirms, confirm);
        EXPECT_EQ(folder, QDir(dir.path()).absolutePath()) << "the dialog starts where the proposed name lies";
    }
}
