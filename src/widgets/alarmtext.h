#pragma once
// A static text drawn on one line in a font of its own.

#include <QFont>
#include <QString>
#include <QWidget>

#include <memory>

class CAlarmText : public QWidget {
    Q_OBJECT
public:
    explicit CAlarmText(QWidget* parent = nullptr) : QWidget(parent) {}

    // Copies the font and keeps the text.
    void SetText(const QFont& font, const QString& text);
    QString Text() const { return m_strText; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<QFont> m_pFont;
    QString m_strText;
};
