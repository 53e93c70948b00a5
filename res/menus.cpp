/*
 * Builds the two menu bars as trees of plain data. Small factories make one node each, two builder
 * functions nest those nodes into popups, and both bars take their print submenu from one shared
 * function. The lookup at the end keeps both finished trees in a static map and hands them out by
 * const reference. Nothing here reacts to a command; a node only carries its id.
 */
#include "res/menus.h"
#include "res/resource.h"

#include <map>

namespace res {

namespace {

// The kind stays at its default, Command. In the text, "&" marks the mnemonic letter and a tab
// sets off the shortcut. That shortcut is display text only: the key itself is bound in
// acceleratorTable(), so a change of key has to be made in both places.
MenuItem cmd(int id, const char* text, bool checked = false, bool inactive = false)
{
    MenuItem m;
    m.id = id;
    m.text = QString::fromUtf8(text);
    m.checked = checked;
    m.inactive = inactive;
    return m;
}

// Id and text keep their defaults, 0 and empty, so code that walks the items must test the kind
// before it uses the id.
MenuItem sep()
{
    MenuItem m;
    m.kind = MenuItem::Separator;
    return m;
}

// A popup has no command, so its id stays 0. The items are taken by value and moved into the node,
// which spares a second copy of the subtree.
MenuItem popup(const char* text, std::vector<MenuItem> items)
{
    MenuItem m;
    m.kind = MenuItem::Popup;
    m.text = QString::fromUtf8(text);
    m.items = std::move(items);
    return m;
}

// With withSelect the list has eight entries and begins with ID_PRINT_SELECT; without it the same
// list has seven, in the same order.
std::vector<MenuItem> printPopupItems(bool withSelect)
{
    std::vector<MenuItem> items;
    if (withSelect) items.push_back(cmd(ID_PRINT_SELECT, "打印选择"));
    items.push_back(cmd(ID_PRINT_QS, "Q-s曲线"));
    items.push_back(cmd(ID_PRINT_SLGQ, "s-lgQ曲线"));
    items.push_back(cmd(ID_PRINT_SLGT, "s-lgt曲线"));
    items.push_back(cmd(ID_PRINT_SUMMARY, "数据总表"));
    items.push_back(cmd(ID_PRINT_DETAIL, "数据详表"));
    items.push_back(cmd(ID_PRINT_REPORT, "检测报告"));
    items.push_back(cmd(ID_PRINT_LOG, "日志记录"));
    return items;
}

// Save As carries ID_FILE_SAVE_AS_NODOC here but ID_FILE_SAVE_AS in menu129(), so code that finds
// or handles it by id must know both. Undo and the clipboard commands sit in the view popup
// because this bar has no edit popup.
std::vector<MenuItem> menu128()
{
    return {
        popup("文件(&F)", {
            cmd(ID_FILE_OPEN, "打开文件(&O)...\tCtrl+O"),
            cmd(ID_FILE_SAVE, "保存文件(&S)\tCtrl+S"),
            cmd(ID_FILE_SAVE_AS_NODOC, "另存为(A)..."),
            cmd(ID_MANUAL_RECORD, "手动记录(&M)"),
            cmd(ID_FILE_CLOSE, "关闭文件(&C)"),
            sep(),
            popup("打印>>", printPopupItems(true)),
            cmd(ID_FILE_PRINT, "打印(&P)...\tCtrl+P"),
            cmd(ID_FILE_PRINT_SETUP, "输出设置(&R)..."),
            cmd(ID_FILE_PRINT_PREVIEW, "打印预览(&V)"),
            cmd(ID_EXPORT_WORD, "输出到WORD"),
            cmd(ID_EXPORT_EXCEL, "输出到EXCEL"),
            sep(),
            cmd(ID_FILE_MRU_FILE1, "最近的文件"),
            sep(),
            cmd(ID_APP_EXIT, "退出程序(&X)"),
            cmd(ID_RESTART, "重新启动(&T)"),
        }),
        popup("视图(&V)", {
            cmd(ID_VIEW_TOOLBAR, "工具栏(&B)"),
            cmd(ID_VIEW_STATUS_BAR, "状态栏(&S)"),
            cmd(ID_EDIT_UNDO, "撤消(&U)\tCtrl+Z"),
            sep(),
            cmd(ID_EDIT_CUT, "剪切(&T)\tCtrl+X"),
            cmd(ID_EDIT_COPY, "复制(&C)\tCtrl+C"),
            cmd(ID_EDIT_PASTE, "粘贴(&P)\tCtrl+V"),
            cmd(ID_SOFT_KEYBOARD, "软键盘启用/禁用"),
        }),
        popup("帮助(&H)", {
            cmd(ID_APP_ABOUT, "关于 VOK静载分析软件(&A)..."),
        }),
    };
}

// The checked and inactive flags are fixed starting values; callers only get const access, so a
// state that changes at run time has to be kept elsewhere. ID_MANUAL_RECORD occurs in both the
// file and the window popup, so a search by id can meet it twice.
std::vector<MenuItem> menu129()
{
    return {
        popup("文件(&F)", {
            cmd(ID_FILE_OPEN, "打开文件(&O)...\tCtrl+O"),
            cmd(ID_FILE_SAVE, "保存文件(&S)\tCtrl+S"),
            cmd(ID_FILE_SAVE_AS, "另存为(A)..."),
            cmd(ID_MANUAL_RECORD, "手动记录(&M)"),
            cmd(ID_FILE_CLOSE, "关闭文件(&C)"),
            sep(),
            cmd(ID_FILE_PRINT_SETUP, "输出设置(&R)..."),
            cmd(ID_FILE_PRINT_PREVIEW, "打印预览(&V)"),
            popup("打印>>", printPopupItems(false)),
            cmd(ID_FILE_PRINT, "打印(&P)...\tCtrl+P"),
            cmd(ID_EXPORT_WORD, "输出到WORD"),
            cmd(ID_EXPORT_EXCEL, "输出到EXCEL"),
            cmd(ID_EXPORT_LOG, "输出日志"),
            sep(),
            cmd(ID_FILE_MRU_FILE1, "最近的文件"),
            sep(),
            cmd(ID_APP_EXIT, "退出程序(&X)"),
            cmd(ID_RESTART, "重新启动(&T)"),
        }),
        popup("编辑(&E)", {
            cmd(ID_UNDO, "撤销(&U)"),
            sep(),
            cmd(ID_INSERT_ROW_BEFORE, "在此行之前插入一行(&I)"),
            cmd(ID_INSERT_ROW_AFTER, "在此行之后插入一行"),
            cmd(ID_DELETE_ROW, "删除当前行(&C)"),
            sep(),
            cmd(ID_INSERT_LEVEL_BEFORE, "在此级之前插入一级"),
            cmd(ID_INSERT_LEVEL_AFTER, "在此级之后插入一级"),
            cmd(ID_DELETE_LEVEL, "删除当前级"),
            sep(),
            cmd(ID_MULTIPLY_FOLLOWING, "以后全乘"),
            cmd(ID_ADD_FOLLOWING, "以后全加"),
            cmd(ID_NORMALISE_PRESSURE, "压力归准"),
            cmd(ID_INVERT_DISPLACEMENT, "位移取反"),
            cmd(ID_SHIFT_CURVE, "曲线平移"),
            cmd(ID_ADD_UNLOAD_DATA, "添加卸载数据"),
            cmd(ID_START_GENERATION, "开始生成"),
        }),
        popup("参数(&S)", {
            cmd(ID_INIT_SETTINGS, "初始设置"),
            cmd(ID_DATA_SETTINGS, "数据设置"),
            cmd(ID_SENSOR_SETTINGS, "位移传感器设置"),
            cmd(ID_SOFT_KEYBOARD, "软键盘启用/禁用"),
        }),
        popup("图表(&T)", {
            cmd(ID_CHART_QS, "Q-s曲线"),
            cmd(ID_CHART_SLGQ, "s-lgQ曲线"),
            cmd(ID_CHART_SLGT, "s-lgt曲线"),
            cmd(ID_AUX_CURVE, "辅助曲线", true),
            cmd(ID_EQUIVALENT_LOAD, "等效荷载法"),
            sep(),
            cmd(ID_TABLE_EXPAND, "图表切换"),
            cmd(ID_BEST_VIEW, "最佳视图"),
            cmd(ID_STANDARD_VIEW, "规范视图"),
            sep(),
            popup("坐标方式", {
                cmd(ID_COORD_MODE1, "坐标方式1", true),
                cmd(ID_COORD_MODE2, "坐标方式2", true),
                cmd(ID_COORD_MODE3, "坐标方式3", true),
            }),
            cmd(ID_AXIS_LIMITS, "设定坐标尺寸"),
            sep(),
            cmd(ID_SHOW_LOG, "显示日志", false, true),
        }),
        popup("窗口(&W)", {
            // The resource gives this item the manual-record command, not New Window.
            cmd(ID_MANUAL_RECORD, "新建窗口(&N)"),
            cmd(ID_WINDOW_CASCADE, "层叠(&C)"),
            cmd(ID_WINDOW_TILE_HORZ, "平铺(&T)"),
            cmd(ID_WINDOW_ARRANGE, "排列图标(&A)"),
        }),
        popup("帮助(&H)", {
            cmd(ID_APP_ABOUT, "关于 VOK静载分析软件(&A)..."),
            cmd(ID_HELP_MANUAL, "使用说明"),
            cmd(ID_HELP_SUPPORT, "技术支持"),
        }),
    };
}

} // namespace

// The returned reference stays valid until the static data is destroyed at program exit, so
// callers may keep it without copying the tree.
const std::vector<MenuItem>& menuResource(int id)
{
    static const std::map<int, std::vector<MenuItem>> menus = {
        {IDR_MAINFRAME, menu128()},
        {IDR_VOK_QKIVTYPE, menu129()},
    };
    // Static because it is returned by reference: a local vector would be gone by the time the
    // caller looked at it.
    static const std::vector<MenuItem> none;
    const auto it = menus.find(id);
    return it == menus.end() ? none : it->second;
}

} // namespace res
