/*
 * Shows a calibration record as an editable grid with one number field below it, and writes both
 * back on OK. The constructor creates the field and button row, then CreateGrid fills the cells
 * from the record; typed cells stay in the grid until ReadGrid passes them to the record. The
 * record is edited by reference, so Cancel restores the copy taken at construction.
 */
#include "settings/ui/sensorsetgrid.h"

#include "grid/gridctrl.h"
#include "platform/gdi/gditypes.h"
#include "platform/prompt.h"
#include "settings/ui/dialogexchange.h"
#include "widgets/touchedit.h"
#include "widgets/touchmode.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <new>

namespace {

constexpr UINT kCellFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;

} // namespace

CSensorSetGrid::CSensorSetGrid(CSensorSet& record, QWidget* parent)
    : QDialog(parent), m_rec(record), m_atOpen(record), m_pParam(new QLineEdit(this)),
      m_pLayout(new QVBoxLayout(this))
{
    setObjectName(QString::number(CSensorSet::IDD));
    setWindowTitle(QStringLiteral("传感器参数设置"));
    m_pParam->setObjectName(QString::number(IDC_LINE_PARAM));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("线性方程参数1:"), this));
    row->addWidget(m_pParam);
    row->addStretch();
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QString::number(IDOK));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QString::number(IDCANCEL));
    row->addWidget(ok);
    row->addWidget(cancel);
    connect(ok, &QPushButton::clicked, this, &CSensorSetGrid::accept);
    connect(cancel, &QPushButton::clicked, this, &CSensorSetGrid::reject);
    m_pLayout->addLayout(row);
    resize(900, 600);
    ddx::putText(m_pParam, ddx::floatText(m_rec.m_fLineParam1));
    // The grid is made once and laid out with the dialog: remaking it on every resize would
    // throw away the cells typed so far.
    CreateGrid();
}

// The grid is also a child widget of the dialog; deleting it here takes it off the child list, so
// Qt does not delete it a second time.
CSensorSetGrid::~CSensorSetGrid() { delete m_pGrid; }

int CSensorSetGrid::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

// A second call drops the old grid and refills from the record, so cells typed since the last
// ReadGrid are lost.
bool CSensorSetGrid::CreateGrid()
{
    delete m_pGrid;
    m_pGrid = nullptr;
    try {
        auto* grid = new CGridCtrl(0, 0, 0, 0);
        // At the 900 by 600 set in the constructor this is 0, 4, 900, 500. The max keeps the
        // bottom from rising above the top in a low window; the layout takes over the size later.
        const CRect area(0, 4, width(), std::max(4, height() - 100));
        if (!grid->Create(area, this, IDC_GRID)) {
            delete grid;
            return false;
        }
        // Stored before the cells are filled, so that the handler below can delete a grid that ran
        // out of memory halfway.
        m_pGrid = grid;
        grid->SetEditable(TRUE);
        grid->EnableDragAndDrop(FALSE);
        grid->SetListMode(TRUE);
        grid->SetSingleRowSelection(TRUE);
        grid->SetRowHeaderColumn(0);
        grid->SetSortOnClick(FALSE);
        grid->SetTextColor(RGB(0, 0, 250));
        grid->SetTextBkColor(RGB(220, 220, 250));
        // In touch mode every cell is a number typed on the keypad.
        grid->SetSoftKeyboardSource(&touch::softKeyboard);
        grid->SetTouchEditor([](CGridCtrl&, const CRect& cell, int, int, QString& text) {
            return touchEditCell(cell, text, false);
        });
        grid->SetRowCount(CSensorSet::kGridRows);
        grid->SetColumnCount(CSensorSet::kGridColumns);
        grid->LockColumns(0, 0);
        GridItem_Struct item;
        item.mask = GVIF_TEXT | GVIF_FORMAT;
        item.nFormat = kCellFormat;
        for (int r = 0; r < CSensorSet::kGridRows; ++r) {
            for (int c = 0; c < CSensorSet::kGridColumns; ++c) {
                item.row = r;
                item.col = c;
                item.strText = m_rec.GridCellText(r, c);
                grid->SetItem(&item);
            }
        }
        // Joins the heading cells in pairs, columns 1 and 2, then 3 and 4, leaving the row-header
        // column 0 alone.
        for (int c = 1; c < CSensorSet::kGridColumns; c += 2) grid->MergeCells(0, c, 0, 1, TRUE);
        grid->ResetScrollBars();
        m_pLayout->insertWidget(0, grid, 1);
        grid->raise();
        grid->show();
    } catch (const std::bad_alloc&) {
        AfxMessageBox(QStringLiteral("内存不足。"), MB_OK | MB_ICONSTOP);
        delete m_pGrid;
        m_pGrid = nullptr;
        return false;
    }
    return true;
}

void CSensorSetGrid::ReadGrid()
{
    if (!m_pGrid) return;
    m_rec.ReadGrid([this](int row, int col) { return m_pGrid->GetItemText(row, col); });
}

// The grid is read before the parameter is checked. If that text is no number, the dialog stays
// open with the tables already changed, and Cancel still restores them.
void CSensorSetGrid::accept()
{
    ReadGrid();
    if (!ddx::takeFloat(m_pParam, m_rec.m_fLineParam1)) return;
    QDialog::accept();
}

void CSensorSetGrid::reject()
{
    m_rec = m_atOpen;
    QDialog::reject();
}
