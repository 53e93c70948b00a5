#pragma once
// A tab control hosting up to three pages and showing the page of the selected tab.

#include <QTabWidget>

#include <array>

class CTabSheet : public QTabWidget {
    Q_OBJECT
public:
    static constexpr int kMaxPages = 3;

    explicit CTabSheet(QWidget* parent = nullptr);

    // FALSE when three pages are held already.
    bool AddPage(const QString& title, QWidget* page, unsigned nTemplateID);
    // Puts the pages into their tabs and shows the first.
    void Show();
    // Selects a page; the previous index, or -1 for an index out of range.
    int SetCurSel(int index);
    int GetCurSel() const { return currentIndex(); }
    QWidget* GetPage(int index) const;
    int PageCount() const { return m_nNumOfPages; }

private:
    std::array<QString, kMaxPages> m_Title;
    std::array<unsigned, kMaxPages> m_IDD{};
    std::array<QWidget*, kMaxPages> m_pPages{};
    int m_nNumOfPages = 0;
    int m_nCurrentPage = 0;
};
