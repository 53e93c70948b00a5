/*
 * Sends message boxes and file choices to the prompt that is installed. Callers go through
 * prompt(), which falls back to the windowless object while the pointer is null. A ScriptedPrompt
 * installs itself when constructed and puts the earlier prompt back when destroyed, so nested ones
 * must go in reverse order.
 */
#include "prompt.h"

#include <QDebug>

namespace {

// The prompt while no window is there to ask: it says what it was shown on the error output
// and answers "no" wherever it may, since nobody saw the question.
class WindowlessPrompt : public IPrompt {
public:
    int MessageBox(const QString& text, const QString& caption, unsigned type) override
    {
        qWarning().noquote() << caption << ":" << text;
        // The mask drops the icon bits: MB_YESNO | MB_ICONQUESTION is 0x24, which leaves 0x4 and
        // answers IDNO.
        switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
        case MB_YESNOCANCEL: return IDCANCEL;
        case MB_YESNO: return IDNO;
        default: return IDOK;
        }
    }
    QString GetOpenFileName(const FileChoice&) override { return {}; }
    QString GetSaveFileName(const FileChoice&) override { return {}; }
};

WindowlessPrompt g_windowlessPrompt;
IPrompt* g_prompt = nullptr;

} // namespace

IPrompt& prompt() { return g_prompt ? *g_prompt : g_windowlessPrompt; }

IPrompt* setPrompt(IPrompt* p)
{
    IPrompt* previous = g_prompt;
    g_prompt = p;
    return previous;
}

QString appTitle() { return QStringLiteral("VOK_QKIV"); }

int AfxMessageBox(const QString& text, unsigned type) { return prompt().MessageBox(text, appTitle(), type); }

QString qtFilterFromMfc(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    QStringList out;
    // Parts are taken in pairs of description and patterns, so a last description without patterns
    // is dropped. Patterns "*.a;*.b" become "(*.a *.b)", since Qt separates them by blanks.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        out << parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(')');
    return out.join(QStringLiteral(";;"));
}

ScriptedPrompt::ScriptedPrompt() : m_previous(setPrompt(this)) {}
ScriptedPrompt::~ScriptedPrompt() { setPrompt(m_previous); }

int ScriptedPrompt::MessageBox(const QString& text, const QString& caption, unsigned type)
{
    shown.push_back({text, caption, type});
    if (!answers.empty()) {
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    // With no answer queued the script agrees, unlike the windowless prompt: MB_OKCANCEL gives
    // IDOK here and IDCANCEL there.
    const unsigned buttons = type & MB_TYPEMASK;
    return (buttons == MB_YESNO || buttons == MB_YESNOCANCEL) ? IDYES : IDOK;
}

QString ScriptedPrompt::GetOpenFileName(const FileChoice& choice)
{
    fileChoices.push_back(choice);
    if (fileAnswers.empty()) return {};
    QString a = fileAnswers.front();
    fileAnswers.pop_front();
    return a;
}

// Open and save share one queue and one record, so file answers must be queued in the order of the
// calls, whichever kind they are.
QString ScriptedPrompt::GetSaveFileName(const FileChoice& choice) { return GetOpenFileName(choice); }

QStringList ScriptedPrompt::texts() const
{
    QStringList out;
    for (const Shown& s : shown) out << s.text;
    return out;
}
