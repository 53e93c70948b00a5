#pragma once
// The displacement-channel chooser: a drop-down list of the texts the caller fills, the first
// (or the index the caller set) selected on opening; OK keeps the chosen text and its 0-based
// index. Closing it otherwise leaves the index as it was and the text empty.

#include <QDialog>
#include <QStringList>

class QComboBox;

class CDlgSelPileData : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 197, IDC_CHANNEL = 1334 };

    explicit CDlgSelPileData(QWidget* parent = nullptr);

    int DoModal();
    QComboBox* List() const { return m_pList; }

    QStringList m_strItems;   // filled by the caller before DoModal
    QString m_strSelected;    // the chosen text after OK
    int m_nSelected = 0;      // its index after OK

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnOK();

    QComboBox* m_pList;
};
