/*
 * Builds the right-click popup of a chart, shows it, and routes the choice to the handler that
 * carries it out. OnRButtonDown has BuildContextMenu fill a list of items, passes that list to the
 * callable held by menuRunner, and forwards the returned id to OnCommand. Deciding what is offered
 * is kept apart from showing it: the list is plain data built in a const method, and only the
 * runner creates widgets. Id 0 has a double role, as separator in the list and as "nothing chosen"
 * in the answer, so no command may use it.
 */
#include "chart/graph.h"

#include "chart/graphhost.h"
#include "document/vok_qkivdoc.h"

#include <QCursor>
#include <QMenu>

CGraph::MenuRunner& CGraph::menuRunner()
{
    // One runner serves all charts. It is handed out by non-const reference, so assigning to it
    // replaces the popup for each CGraph from then on.
    static MenuRunner runner = [](CGraph& owner, const std::vector<MenuItem>& items, QPoint at) {
        QMenu menu(QStringLiteral("右键编辑"), &owner);
        for (const MenuItem& item : items) {
            if (item.id == 0) {
                menu.addSeparator();
                continue;
            }
            QAction* action = menu.addAction(item.text);
            action->setData(item.id);
            action->setEnabled(item.enabled);
        }
        // exec blocks until the popup closes and returns null when it is dismissed, which becomes
        // 0 here.
        const QAction* chosen = menu.exec(at);
        return chosen ? chosen->data().toInt() : 0;
    };
    return runner;
}

QString CGraph::PictureCurveName() const
{
    const Env e = env();
    const int K = e.testKind;
    // An empty name is not an error for the caller: the save item then simply reads without a
    // curve name.
    if (K < 0 || K > 9) return QString();
    const bool uplift = K == 1 || K == 2;
    switch (m_nControlId) {
    case kQs: return uplift ? QStringLiteral("U -δ曲线") : e.kPa ? QStringLiteral("p-s曲线") : QStringLiteral("Q-s曲线");
    case kSlgQ: return uplift ? QStringLiteral("δ-lgU曲线") : e.kPa ? QStringLiteral("s-lgp曲线") : QStringLiteral("s-lgQ曲线");
    case kSlgt: return uplift ? QStringLiteral("δ-lgt曲线") : QStringLiteral("s-lgt曲线");
    case kSt:
    case kEquivQs: return QStringLiteral("等效Q-s曲线");
    default: return QString();
    }
}

bool CGraph::BuildContextMenu(std::vector<MenuItem>& items) const
{
    items.clear();
    const Env e = env();
    const int T = e.tabCount;
    const int id = m_nControlId;
    const bool wide = T == 4 || T == 7;
    // Relies on the numeric order of the curve constants. With 4 or 7 tabs the range runs up to
    // kSt and kEquivQs is added; with other counts it stops at kSlgt.
    const bool accepted = wide ? (id >= kQs && id <= kSt) || id == kEquivQs : id >= kQs && id <= kSlgt;
    if (!accepted) return false;
    const bool equivalent = DrawnCurve() == kEquivQs;
    // A kSt chart gets past this test only while DrawnCurve() reports kEquivQs.
    if (!equivalent && id != kQs && id != kSlgQ && id != kSlgt) return false;

    const bool over = m_bOverSelection != 0;
    const bool loadChart = id == kQs || id == kSlgQ;
    const bool curveChart = !equivalent;
    // What removes or rewrites readings is greyed by the rule the table's popup follows.
    const bool mayRewrite = !(e.doc && e.doc->RunHoldsReadings());
    items = {
        {ID_DELETE_LEVEL, QStringLiteral("删除本级"), loadChart && over && mayRewrite},
        {ID_DELETE_READING, QStringLiteral("删除本次读数"), id == kSlgt && over && mayRewrite},
        {ID_CHANGE_LOAD, QStringLiteral("更改荷载值"), loadChart && over && mayRewrite},
        {ID_MOVE_TO, QStringLiteral("移动到..."), curveChart && over},
        {0, QString(), true},
        {ID_REVERSE_CURVE, QStringLiteral("曲线反向"), curveChart && e.testKind != 3 && mayRewrite},
        {ID_SHIFT_CURVE, QStringLiteral("曲线平移"), curveChart && mayRewrite},
        {ID_MARK, QStringLiteral("标记"), id == kQs},
        {ID_CLEAR_MARKS, QStringLiteral("清除标记"), id == kQs && !m_marks.empty()},
    };
    const int pictureId = id == kQs ? ID_SAVE_QS_PICTURE
                        : id == kSlgQ ? ID_SAVE_SLGQ_PICTURE
                        : id == kSlgt ? ID_SAVE_SLGT_PICTURE : ID_SAVE_EQQS_PICTURE;
    items.push_back({pictureId, QStringLiteral("保存") + PictureCurveName() + QStringLiteral("到图片"), true});
    return true;
}

void CGraph::OnRButtonDown(unsigned, CPoint)
{
    std::vector<MenuItem> items;
    if (!BuildContextMenu(items)) return;
    // Dismissal gives 0 and ends here without a command.
    if (const int chosen = menuRunner()(*this, items, QCursor::pos())) {
        // Only what the popup offered enabled reaches the chart.
        for (const MenuItem& item : items)
            if (item.id == chosen && item.enabled) OnCommand(chosen);
    }
}

bool CGraph::OnCommand(int id)
{
    switch (id) {
    case ID_REVERSE_CURVE: OnReverseCurve(); return true;
    case ID_SHIFT_CURVE: OnShiftCurve(); return true;
    case ID_MARK: OnMark(); return true;
    case ID_CLEAR_MARKS: OnClearMarks(); return true;
    case ID_DELETE_LEVEL: OnDeleteLevel(); return true;
    case ID_DELETE_READING: OnDeleteReading(); return true;
    case ID_CHANGE_LOAD: OnChangeLoad(); return true;
    case ID_MOVE_TO: OnMoveTo(); return true;
    case ID_SAVE_QS_PICTURE: OnSaveQsPicture(); return true;
    case ID_SAVE_SLGQ_PICTURE: OnSaveSlgQPicture(); return true;
    case ID_SAVE_SLGT_PICTURE: OnSaveSlgtPicture(); return true;
    case ID_SAVE_EQQS_PICTURE: OnSaveEqQsPicture(); return true;
    default: return false;
    }
}
