#pragma once
// What the page-header and page-footer dialogs share: a print check, a title, the font face and
// size, and the title's position, edited straight in the output-settings record.

#include "print/printsetdlg.h"

#include <QDialog>

class QComboBox;

class CPrintHeadFootDlg : public QDialog {
    Q_OBJECT
public:
    enum : int { IDC_TITLE = 1142, IDC_ALIGN = 1143, IDC_SIZE = 1144, IDC_FONT_BUTTON = 1145 };

    // The record's fields this dialog edits.
    struct Fields {
        int CPrintSetDlg::*print;
        QString CPrintSetDlg::*title;
        QString CPrintSetDlg::*font;
        int CPrintSetDlg::*sizeIndex;
        int CPrintSetDlg::*align;
    };

    QWidget* GetDlgItem(int id) const;
    void OnInitDialog();
    void UpdateData(bool save);
    // The print check: the title, size, position and font controls follow it.
    virtual void OnPrintCheck();
    void OnFontButton();
    // The first size not smaller than the chosen point size (72 for anything larger).
    static int SizeIndexFor(int pointSize);

    CPrintSetDlg* m_pSetDlg;
    QComboBox* m_alignBox;
    QComboBox* m_sizeBox;

protected:
    CPrintHeadFootDlg(CPrintSetDlg* setDlg, int templateId, int checkId, int fontEditId, const QString& checkText,
                      Fields fields, QWidget* parent);
    void keyPressEvent(QKeyEvent* event) override;
    void EnableControls();

private:
    int m_nCheckID;
    int m_nFontEditID;
    Fields m_fields;
};
