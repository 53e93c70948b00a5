#pragma once
// A static text that opens a web address when clicked: blue, orange while the mouse is over
// it, with the address as its tooltip and the pointing hand as its cursor.

#include <QColor>
#include <QLabel>
#include <QString>

#include <functional>

class CHyperLink : public QLabel {
    Q_OBJECT
public:
    explicit CHyperLink(QWidget* parent = nullptr);

    // Takes over a label's place and text, as binding the dialog's control does.
    void PreSubclassWindow();
    void SetURL(const QString& url);
    QString GetURL() const { return m_strURL; }
    // The colour the text is drawn in now.
    QColor CurrentColor() const;
    bool IsVisited() const { return m_bVisited; }
    bool IsOverControl() const { return m_bOverControl; }

    // Opens an address in the web browser; tests replace it.
    static std::function<bool(const QString&)> s_openUrl;

    QColor m_crLink{0, 0, 255};
    QColor m_crVisited{0, 0, 255};
    QColor m_crHover{242, 101, 34};

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void UpdateColor();

    QString m_strURL;
    bool m_bOverControl = false;
    bool m_bVisited = false;
};
