/*
 * Builds the whole About box in its constructor as a three-column grid: icon, text rows, OK
 * button. The null entry in the line table marks the row that the link label takes. DoModal runs
 * the box and turns Qt's result into IDOK or IDCANCEL.
 */
#include "app/aboutdlg.h"

#include "platform/prompt.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("关于 VOK静载分析软件"));
    QFont f(QStringLiteral("宋体"));
    f.setPointSize(9);
    setFont(f);

    auto* grid = new QGridLayout(this);
    auto* icon = new QLabel(this);
    icon->setPixmap(windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32)
                                          : windowIcon().pixmap(32));
    grid->addWidget(icon, 0, 0, 3, 1, Qt::AlignTop);
    const char* lines[] = {"VOK静载分析软件", "版本号:1.3.180104", "VOK工程检测仪器有限公司",
                           "电话:020-00000000", nullptr, "版权所有 (C) 2018"};
    int row = 0;
    for (const char* line : lines) {
        if (line) {
            grid->addWidget(new QLabel(QString::fromUtf8(line), this), row, 1);
        } else {
            // The link is a member, not a heap object; its destructor runs before the dialog
            // deletes its children and takes it off that list, so it isn't deleted twice.
            m_link.setParent(this);
            m_link.setObjectName(QString::number(IDC_WEB));
            grid->addWidget(&m_link, row, 1);
            m_link.PreSubclassWindow();
        }
        ++row;
    }
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QString::number(IDC_OK));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    grid->addWidget(ok, 0, 2, Qt::AlignTop);
}

int CAboutDlg::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}
