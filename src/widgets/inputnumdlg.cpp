/*
 * Runs a modal numeric keypad that edits one number held as text. Build makes the display and the
 * sixteen keys; a click goes to OnKey, which reads the display, passes its text and the point
 * count through ApplyKey, and writes the result back before OK or Cancel is acted on. OnInitDialog
 * loads m_strValue into the display and places the window when it is shown. Clicks also change
 * m_strValue when the user cancels afterwards, so it counts as a result after IDOK only.
 */
#include "widgets/inputnumdlg.h"

#include "platform/cnum.h"
#include "platform/prompt.h"
#include "widgets/dialogunits.h"
#include "widgets/touchkey.h"
#include "widgets/touchplacement.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

struct KeyCell { int id; const char* text; };

// The keypad as the user sees it, row by row.
constexpr KeyCell kKeys[4][4] = {
    {{CInputNumDlg::IDC_7, "7"}, {CInputNumDlg::IDC_8, "8"}, {CInputNumDlg::IDC_9, "9"}, {CInputNumDlg::IDC_CLEAR, "C"}},
    {{CInputNumDlg::IDC_4, "4"}, {CInputNumDlg::IDC_5, "5"}, {CInputNumDlg::IDC_6, "6"}, {CInputNumDlg::IDC_BACK, "BACK"}},
    {{CInputNumDlg::IDC_1, "1"}, {CInputNumDlg::IDC_2, "2"}, {CInputNumDlg::IDC_3, "3"}, {CInputNumDlg::IDC_CANCELKEY, "取消"}},
    {{CInputNumDlg::IDC_0, "0"}, {CInputNumDlg::IDC_POINT, "."}, {CInputNumDlg::IDC_SIGN, "+/-"}, {CInputNumDlg::IDC_OKKEY, "确定"}},
};

// A null QChar marks a key that is not a digit; ApplyKey tests for it before it tries the point
// and sign keys.
QChar digitOf(int id)
{
    switch (id) {
    case CInputNumDlg::IDC_0: return QLatin1Char('0');
    case CInputNumDlg::IDC_1: return QLatin1Char('1');
    case CInputNumDlg::IDC_2: return QLatin1Char('2');
    case CInputNumDlg::IDC_3: return QLatin1Char('3');
    case CInputNumDlg::IDC_4: return QLatin1Char('4');
    case CInputNumDlg::IDC_5: return QLatin1Char('5');
    case CInputNumDlg::IDC_6: return QLatin1Char('6');
    case CInputNumDlg::IDC_7: return QLatin1Char('7');
    case CInputNumDlg::IDC_8: return QLatin1Char('8');
    case CInputNumDlg::IDC_9: return QLatin1Char('9');
    default: return QChar();
    }
}

} // namespace

CInputNumDlg::CInputNumDlg(QWidget* parent) : QDialog(parent)
{
    Build();
}

CInputNumDlg::CInputNumDlg(const QString& caption, float value, QWidget* parent) : QDialog(parent)
{
    m_strCaption = caption;
    // "%f" gives six decimals: 12.5 arrives as "12.500000" and leaves as "12.5". For 100 the first
    // loop stops at the point, so the zeros before it survive, and the second loop turns "100."
    // into "100".
    QString text = cnum::qformat("%f", static_cast<double>(value));
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    while (text.endsWith(QLatin1Char('.'))) text.chop(1);
    m_strValue = text;
    m_nPoints = text.contains(QLatin1Char('.')) ? 1 : 0;
    Build();
}

void CInputNumDlg::Build()
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("Dialog"));
    QFont f(QStringLiteral("Gungsuh"));
    f.setPointSize(12);
    setFont(f);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);
    m_display = new QLineEdit(this);
    m_display->setObjectName(QString::number(IDC_DISPLAY));
    m_display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(m_display);

    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    const QSize key = dialogUnits(font(), 16, 11);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const KeyCell& cell = kKeys[r][c];
            auto* b = new CTouchKey(QString::fromUtf8(cell.text), keySize(font(), QString::fromUtf8(cell.text), key), this);
            b->setObjectName(QString::number(cell.id));
            grid->addWidget(b, r, c);
            m_buttons.insert(cell.id, b);
            const int id = cell.id;
            connect(b, &QPushButton::clicked, this, [this, id] { OnKey(id); });
        }
    }
    // Must come after the loop, which fills m_buttons.
    m_buttons.value(IDC_OKKEY)->setDefault(true);
    // The stretch of 1 gives the keys the height that is left when the window is made taller.
    layout->addLayout(grid, 1);
    const QSize designed = dialogUnits(font(), 72, 68);
    resize(designed.expandedTo(layout->minimumSize()));
}

int CInputNumDlg::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CInputNumDlg::showEvent(QShowEvent* event)
{
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. Setting up again at that point would write m_strValue over text typed since.
    if (!event->spontaneous()) OnInitDialog();
    QDialog::showEvent(event);
}

void CInputNumDlg::OnInitDialog()
{
    // Worked out again because the caller may have replaced m_strValue after the constructor ran.
    m_nPoints = m_strValue.contains(QLatin1Char('.')) ? 1 : 0;
    m_nExtraHeight = touch::extraHeight(m_rcTarget, true);
    touch::placeWindow(this, dialogUnits(font(), 72, 68).expandedTo(layout()->minimumSize()), m_rcTarget,
                       m_nExtraHeight);
    setWindowTitle(m_strCaption);
    m_display->setText(m_strValue);
}

// Works in stages: BACK and C act first, whatever the length; then the length limit applies, then
// the keys that add text, then the leading zero is dropped.
void CInputNumDlg::ApplyKey(int id, QString& value, int& points)
{
    if (id == IDC_BACK) {
        if (!value.isEmpty() && value != QLatin1String("0")) {
            if (value.length() == 1) {
                // Deleting the last character leaves "0" rather than an empty text.
                value = QStringLiteral("0");
            } else {
                // Taking the point away frees the point key again: "12." with points 1 becomes
                // "12" with points 0.
                if (value.endsWith(QLatin1Char('.'))) --points;
                value.chop(1);
            }
        }
    } else if (id == IDC_CLEAR) {
        value = QStringLiteral("0");
        points = 0;
    }
    // With 8 characters one more still fits; with 9 the digit, point and sign keys have no effect.
    if (value.length() > kMaxGrowLength) return;

    const QChar digit = digitOf(id);
    if (!digit.isNull()) {
        // A zero on "0" is ignored. Other digits are appended first and lose the zero at the end:
        // "0" and 5 give "05", then "5".
        if (digit != QLatin1Char('0') || value != QLatin1String("0")) value.append(digit);
    } else if (id == IDC_POINT) {
        if (points == 0) {
            value.append(QLatin1Char('.'));
            points = 1;
            // Happens when the value was empty before the point key.
            if (value == QLatin1String(".")) value = QStringLiteral("0.");
        }
    } else if (id == IDC_SIGN) {
        // An empty text and "0" take no sign, but "0.5" becomes "-0.5".
        if (!value.isEmpty() && value != QLatin1String("0")) {
            if (value.startsWith(QLatin1Char('-'))) value.remove(0, 1);
            else value.prepend(QLatin1Char('-'));
        }
    }
    // Only a zero in the very first place is dropped: "05" becomes "5", "-05" stays.
    if (value.length() >= 2 && value[0] == QLatin1Char('0') && value[1] != QLatin1Char('.'))
        value.remove(0, 1);
}

void CInputNumDlg::OnKey(int id)
{
    // The display can also be typed into, so its text is the current value.
    m_strValue = m_display->text();
    ApplyKey(id, m_strValue, m_nPoints);
    m_display->setText(m_strValue);
    if (id == IDC_OKKEY) OnOK();
    else if (id == IDC_CANCELKEY) OnCancel();
}

void CInputNumDlg::OnOK()
{
    m_strValue = m_display->text();
    if (m_strValue.isEmpty()) {
        AfxMessageBox(QStringLiteral("输入为空,请重新输入!"), MB_OK);
        return;
    }
    // The base must be named: this class's accept() calls OnOK, so a plain accept() would recurse
    // without end.
    QDialog::accept();
}

void CInputNumDlg::OnCancel()
{
    QDialog::reject();
}
