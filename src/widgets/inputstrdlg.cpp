/*
 * Runs a modal on-screen keyboard that edits one line of free text. The table kLayout drives
 * everything: Build makes a button from each entry, and KeySymbols looks up there what a key
 * types. A click goes to OnKey, which reads the display, lets ApplyKey change the text and the
 * Caps and Shift flags, shows both again and then ends the dialog on OK or Cancel. Clicks also
 * change m_strValue when the user cancels afterwards, so it counts as a result after IDOK only.
 */
#include "widgets/inputstrdlg.h"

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

// One key of the table. The texts are UTF-8, and the entries of a row together cover the kColumns
// grid columns without overlapping.
struct KeyDef {
    int id;
    const char* upper;   // the symbol shown on top (a letter key: the letter)
    const char* lower;   // the symbol below; null for a letter or a command key
    int column;
    // Grid columns covered: the space bar starts at column 3 and spans 7, so the next key stands
    // at column 10.
    int span;
};

constexpr int kRows = 5;
constexpr int kColumns = 13;

// The keyboard row by row. Shift+6 gives "^" (the key once read "%" twice).
const std::vector<KeyDef> kLayout[kRows] = {
    {{1004, "!", "1", 0, 1}, {1005, "@", "2", 1, 1}, {1006, "#", "3", 2, 1}, {1007, "$", "4", 3, 1},
     {1008, "%", "5", 4, 1}, {1009, "^", "6", 5, 1}, {1115, "&", "7", 6, 1}, {1011, "*", "8", 7, 1},
     {1012, "(", "9", 8, 1}, {1013, ")", "0", 9, 1}, {1014, "_", "-", 10, 1}, {1015, "+", "=", 11, 1},
     {1017, "<---", nullptr, 12, 1}},
    {{1018, "Q", nullptr, 0, 1}, {1019, "W", nullptr, 1, 1}, {1420, "E", nullptr, 2, 1},
     {1021, "R", nullptr, 3, 1}, {1022, "T", nullptr, 4, 1}, {1023, "Y", nullptr, 5, 1},
     {1029, "U", nullptr, 6, 1}, {1024, "I", nullptr, 7, 1}, {1025, "O", nullptr, 8, 1},
     {1026, "P", nullptr, 9, 1}, {1027, "{", "[", 10, 1}, {1028, "}", "]", 11, 1},
     {1030, "取消", nullptr, 12, 1}},
    {{1031, "Cap", nullptr, 0, 1}, {1032, "A", nullptr, 1, 1}, {1033, "S", nullptr, 2, 1},
     {1034, "D", nullptr, 3, 1}, {1035, "F", nullptr, 4, 1}, {1036, "G", nullptr, 5, 1},
     {1042, "H", nullptr, 6, 1}, {1110, "J", nullptr, 7, 1}, {1542, "K", nullptr, 8, 1},
     {1039, "L", nullptr, 9, 1}, {1040, ":", ";", 10, 1}, {1041, "\"", "'", 11, 1},
     {1043, "确定", nullptr, 12, 1}},
    {{1044, "Shift", nullptr, 0, 1}, {1045, "Z", nullptr, 1, 1}, {1046, "X", nullptr, 2, 1},
     {1047, "C", nullptr, 3, 1}, {1048, "V", nullptr, 4, 1}, {1049, "B", nullptr, 5, 1},
     {1055, "N", nullptr, 6, 1}, {1050, "M", nullptr, 7, 1}, {1111, "<", ",", 8, 1},
     {1112, ">", ".", 9, 1}, {1053, "?", "/", 10, 1}, {1051, "Shift", nullptr, 11, 1},
     {1016, "|", "\\", 12, 1}},
    {{1057, "Ctrl", nullptr, 0, 2}, {1058, "Alt", nullptr, 2, 1}, {1059, "", nullptr, 3, 7},
     {1063, "Alt", nullptr, 10, 1}, {1062, "Ctrl", nullptr, 11, 2}},
};

// The ids do not follow the key order ("W" is 1019, "E" is 1420), so the table is searched. An
// unknown id gives null, which the caller must test.
const KeyDef* findKey(int id)
{
    for (const auto& row : kLayout)
        for (const KeyDef& k : row)
            if (k.id == id) return &k;
    return nullptr;
}

// Without a lower symbol the length of the caption decides: "Q" types a character, "Shift" and
// "取消" do not. The space bar has an empty caption and fails here too, which is why ApplyKey
// handles it by its id.
bool isCharacterKey(const KeyDef& k)
{
    if (k.lower) return true;
    return QString::fromUtf8(k.upper).length() == 1;
}

// Qt takes a single "&" in a button's text as the mark of a shortcut letter and does not draw it;
// "&&" shows one "&".
QString escapeMnemonic(QString s) { return s.replace(QLatin1Char('&'), QStringLiteral("&&")); }

} // namespace

CInputStrDlg::CInputStrDlg(QWidget* parent) : QDialog(parent)
{
    Build();
}

CInputStrDlg::CInputStrDlg(const QString& caption, const QString& value, QWidget* parent)
    : QDialog(parent), m_strCaption(caption), m_strValue(value)
{
    Build();
}

bool CInputStrDlg::KeySymbols(int id, QString& upper, QString& lower)
{
    const KeyDef* k = findKey(id);
    if (!k || !isCharacterKey(*k)) {
        upper.clear();
        lower.clear();
        return false;
    }
    upper = QString::fromUtf8(k->upper);
    // The table holds only the capital of a letter key, so the small letter is derived: key 1018
    // gives "Q" and "q".
    lower = k->lower ? QString::fromUtf8(k->lower) : upper.toLower();
    return true;
}

// The flags belong to the caller and carry over from key to key. With Caps alone key 1004 types
// "!", with Caps and Shift together it types "1".
void CInputStrDlg::ApplyKey(int id, QString& value, bool& caps, bool& shift)
{
    QString upper, lower;
    if (KeySymbols(id, upper, lower)) {
        // Caps and Shift cancel each other, on letters and symbols alike.
        value += (caps == shift) ? lower : upper;
        // Shift lasts for one character, while Caps stays until its key is pressed again.
        shift = false;
        return;
    }
    switch (id) {
    case IDC_BACKSPACE:
        if (!value.isEmpty()) value.chop(1);
        break;
    case IDC_CAPS:
        caps = !caps;
        break;
    case IDC_SHIFT_LEFT:
    case IDC_SHIFT_RIGHT:
        shift = !shift;
        break;
    case IDC_SPACE:
        value += QLatin1Char(' ');
        // A space uses Shift up like any other character; Backspace leaves it standing.
        shift = false;
        break;
    default:   // OK, Cancel, Ctrl and Alt add nothing
        break;
    }
}

void CInputStrDlg::Build()
{
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("Dialog"));
    QFont f(QStringLiteral("Microsoft Sans Serif"));
    f.setPointSize(10);
    setFont(f);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QString::number(IDC_DISPLAY));
    layout->addWidget(m_edit);

    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    const QSize key = dialogUnits(font(), 16, 15);
    for (int r = 0; r < kRows; ++r) {
        for (const KeyDef& k : kLayout[r]) {
            // A key with two symbols shows them on two lines, the shifted one on top.
            const QString caption = k.lower
                ? escapeMnemonic(QString::fromUtf8(k.upper)) + QLatin1Char('\n') + escapeMnemonic(QString::fromUtf8(k.lower))
                : escapeMnemonic(QString::fromUtf8(k.upper));
            auto* b = new CTouchKey(caption, keySize(font(), caption, key), this);
            b->setObjectName(QString::number(k.id));
            // Checkable keys stay pressed in while their flag is on; OnKey sets that state.
            if (k.id == IDC_CAPS || k.id == IDC_SHIFT_LEFT || k.id == IDC_SHIFT_RIGHT) b->setCheckable(true);
            grid->addWidget(b, r, k.column, 1, k.span);
            m_buttons.insert(k.id, b);
            const int id = k.id;
            connect(b, &QPushButton::clicked, this, [this, id] { OnKey(id); });
        }
    }
    // Equal stretch shares spare width evenly among the columns, whatever the captions need.
    for (int c = 0; c < kColumns; ++c) grid->setColumnStretch(c, 1);
    layout->addLayout(grid, 1);
    resize(dialogUnits(font(), 240, 103).expandedTo(layout->minimumSize()));
}

int CInputStrDlg::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CInputStrDlg::showEvent(QShowEvent* event)
{
    // Only a show made by the program loads m_strValue; one from the window system, such as a
    // restore, would otherwise discard text typed since.
    if (!event->spontaneous()) OnInitDialog();
    QDialog::showEvent(event);
}

// Caps and Shift are not reset here, so a dialog object that is shown again keeps them.
void CInputStrDlg::OnInitDialog()
{
    setWindowTitle(m_strCaption);
    m_nExtraHeight = touch::extraHeight(m_rcTarget, false);
    touch::placeWindow(this, dialogUnits(font(), 240, 103).expandedTo(layout()->minimumSize()), m_rcTarget,
                       m_nExtraHeight);
    m_edit->setText(m_strValue);
}

void CInputStrDlg::OnKey(int id)
{
    // The user may also have typed into the display.
    m_strValue = m_edit->text();
    ApplyKey(id, m_strValue, m_bCaps, m_bShift);
    // A click has already toggled the key that was hit, so the flags are written back to the
    // buttons. Both Shift keys follow the one flag, and setChecked does not emit clicked, so OnKey
    // is not entered again.
    m_buttons.value(IDC_CAPS)->setChecked(m_bCaps);
    m_buttons.value(IDC_SHIFT_LEFT)->setChecked(m_bShift);
    m_buttons.value(IDC_SHIFT_RIGHT)->setChecked(m_bShift);
    m_edit->setText(m_strValue);
    // ApplyKey adds nothing for OK and Cancel, so the text is final here. An empty text is
    // accepted too.
    if (id == IDC_OKKEY) {
        m_strValue = m_edit->text();
        accept();
    } else if (id == IDC_CANCELKEY) {
        reject();
    }
}
