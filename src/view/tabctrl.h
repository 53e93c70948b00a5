#pragma once
// A tab control with its tabs along the bottom: the control covers the whole page area and
// the tab strip sits in its last rows; the pages (tables, charts) are the view's own children,
// placed over the control by the view.

#include <QTabBar>
#include <QWidget>

class CTabCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CTabCtrl(QWidget* parent = nullptr);

    int count() const { return m_bar->count(); }
    // Adding, inserting and removing tabs from code report no selection change they cause,
    // so the page shown stays the view's choice.
    int addTab(const QString& text) { return insertTab(-1, text); }
    int insertTab(int index, const QString& text);
    void removeTab(int index);
    int currentIndex() const { return m_bar->currentIndex(); }
    // Selects a tab without reporting it, as selecting from code does not notify.
    void setCurrentIndex(int index);
    QString tabText(int index) const { return m_bar->tabText(index); }
    // Item rectangle of a tab in the control's coordinates.
    QRect tabRect(int index) const;
    QTabBar* bar() const { return m_bar; }

    static constexpr int kStripHeight = 25;

signals:
    // The user chose a tab.
    void currentChanged(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QTabBar* m_bar;
    bool m_quiet = false;
};
