#pragma once
// The view fixture with the editing commands' dialogs scripted: every dialog the view would
// run modally goes to onDialog (cancelled when none is set), and the generated level starts
// draw from a fixed sequence instead of rand().

#include "viewfixture.h"

#include "chart/addafterdlg.h"
#include "settings/ui/xiezaidialog.h"

#include <QLineEdit>

#include <functional>

class EditViewTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        m_savedRunner = CVOK_QKIVView::editDialogRunner();
        CVOK_QKIVView::editDialogRunner() = [this](QDialog& d) {
            ++dialogs;
            return onDialog ? onDialog(d) : IDCANCEL;
        };
    }
    void TearDown() override
    {
        CVOK_QKIVView::editDialogRunner() = m_savedRunner;
        ViewTest::TearDown();
    }

    // Opens the view with level starts of 3 (loading) or 10 (unloading) minutes and no seconds.
    CVOK_QKIVView& openEditing()
    {
        open();
        view->m_editRandom = [] { return 0; };
        return *view;
    }

    // The add/multiply dialog gets this text typed and OK pressed.
    void answerAddAfter(const QString& text)
    {
        onDialog = [this, text](QDialog& d) {
            auto* dlg = qobject_cast<CAddAfterDlg*>(&d);
            if (!dlg) return IDCANCEL;
            promptSeen = dlg->m_strPrompt;
            dlg->ValueEdit()->setText(text);
            dlg->accept();
            return dlg->result() == QDialog::Accepted ? IDOK : IDCANCEL;
        };
    }

    // Focus cell of the detail table (-1 for none), then the command.
    void runAt(int row, int col, int command)
    {
        view->DetailGrid()->SetFocusCell(row, col);
        view->OnCommand(command);
    }

    // Selects detail rows first..last, then the command.
    void runOnRows(int first, int last, int command)
    {
        if (first < 0) view->DetailGrid()->ClearSelection();
        else view->DetailGrid()->SetSelectedRange(first, 0, last, 0);
        view->OnCommand(command);
    }

    std::vector<float> controls() const
    {
        std::vector<float> v;
        for (const Data_Struct& d : doc->m_WorkRecord.m_data) v.push_back(d.control);
        return v;
    }
    std::vector<QString> times() const
    {
        std::vector<QString> v;
        for (const Data_Struct& d : doc->m_WorkRecord.m_data) v.push_back(d.time);
        return v;
    }

    std::function<int(QDialog&)> onDialog;
    int dialogs = 0;
    QString promptSeen;

private:
    CVOK_QKIVView::EditDialogRunner m_savedRunner;
};
