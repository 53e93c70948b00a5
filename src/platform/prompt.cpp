#include "prompt.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {

class QtPrompt : public IPrompt {
public:
    int MessageBox(const QString& text, const QString& caption, unsigned type) override
    {
        QMessageBox box(iconOf(type), caption, text, QMessageBox::NoButton, QApplication::activeWindow());
        switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case MB_YESNOCANCEL: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
        case MB_YESNO: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        default: box.setStandardButtons(QMessageBox::Ok); break;
        }
        switch (box.exec()) {
        case QMessageBox::Yes: return IDYES;
        case QMessageBox::No: return IDNO;
        case QMessageBox::Cancel: return IDCANCEL;
        default: return IDOK;
        }
    }

    QString GetOpenFileName(const FileChoice& c) override
    {
        return QFileDialog::getOpenFileName(QApplication::activeWindow(), c.caption, c.fileName,
                                            qtFilterFromMfc(c.filter));
    }

    QString GetSaveFileName(const FileChoice& c) override
    {
        return QFileDialog::getSaveFileName(QApplication::activeWindow(), c.caption, c.fileName,
                                            qtFilterFromMfc(c.filter));
    }

private:
    static QMessageBox::Icon iconOf(unsigned type)
    {
        switch (type & MB_ICONMASK) {
        case MB_ICONHAND: return QMessageBox::Critical;
        case MB_ICONQUESTION: return QMessageBox::Question;
        case MB_ICONEXCLAMATION: return QMessageBox::Warning;
        case MB_ICONASTERISK: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
        }
    }
};

QtPrompt g_qtPrompt;
IPrompt* g_prompt = nullptr;

} // namespace

IPrompt& prompt() { return g_prompt ? *g_prompt : g_qtPrompt; }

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

QString ScriptedPrompt::GetSaveFileName(const FileChoice& choice) { return GetOpenFileName(choice); }

QStringList ScriptedPrompt::texts() const
{
    QStringList out;
    for (const Shown& s : shown) out << s.text;
    return out;
}
