/*
 * Looks up interface texts by id and splits command texts into their parts. The table holds UTF-8
 * literals that are converted to QString at each lookup, and the prompt and tooltip functions both
 * cut their field out of what loadString() returns.
 */
#include "res/strings.h"
#include "res/resource.h"

#include <map>

namespace res {

namespace {

// Line breaks separate fields, so a text must keep its order of fields. ID_DATA_SETTINGS starts
// with a break: its prompt is empty and its tooltip is the second field. Of two rows with the same
// id, the map would keep just one.
const std::map<int, const char*>& table()
{
    static const std::map<int, const char*> strings = {
        {IDS_OLE_INIT_FAILED, "OLE 初始化失败。请确保 OLE 库是正确的版本。"},
        {IDS_PROGRESS_PANE, "                                        "},
        {IDR_MAINFRAME, "VOK静载分析软件"},
        {IDR_VOK_QKIVTYPE, "\nVOK_QKIV\nVOK_QKIV\nVOK Program(*.VOK;*.ORG)\n.VOK;.ORG\nVOKQKIV.Document\nVOK_QKIV.Document"},
        {IDS_IDLE_MESSAGE, "就绪"},

        {ID_MANUAL_RECORD, "手动记录一个新的试验\n手动记录"},
        {ID_FILE_OPEN, "打开一个试验数据文件\n打开"},
        {ID_FILE_SAVE, "保存当前试验数据文件\n保存"},
        {ID_FILE_SAVE_AS, "以新的文件名保存当前试验\n另存为"},
        {ID_FILE_CLOSE, "关闭当前试验数据文件\n关闭"},
        {ID_RECOVER_PROJECT, "恢复工程\n恢复工程"},
        {ID_FILE_PRINT_SETUP, "设置输出内容与格式\n输出设置"},
        {ID_FILE_PRINT_PREVIEW, "预览打印效果\n打印预览"},
        {ID_EXPORT_WORD, "输出到WORD\n输出到WORD"},
        {ID_EXPORT_EXCEL, "输出到EXCEL\n输出到EXCEL"},
        {ID_FILE_PRINT, "打印当前试验\n打印"},
        {ID_INIT_SETTINGS, "设置初始参数\n初始设置"},
        {ID_DATA_SETTINGS, "\n数据设置"},
        {ID_SENSOR_SETTINGS, "设置位移传感器相关信息\n位移传感器设置"},
        {ID_NEXT_DOCUMENT, "切换到下一个文档窗口\n文档切换"},
        {ID_TABLE_EXPAND, "扩展表格\n扩展表格"},
        {ID_UNDO, "撤销上一步操作\n撤销上一步操作"},
        {ID_APP_ABOUT, "显示程序信息与版本号\n关于"},
        {ID_APP_EXIT, "退出程序\n退出"},
        {ID_RESTART, "关闭并重新启动程序\n重新启动"},
        {ID_SOFT_KEYBOARD, "启用或禁用软键盘\n软键盘"},
        {ID_VIEW_TOOLBAR, "显示或隐藏工具栏\n工具栏"},
        {ID_VIEW_STATUS_BAR, "显示或隐藏状态栏\n状态栏"},
        {ID_WINDOW_CASCADE, "层叠文档窗口\n层叠"},
        {ID_WINDOW_TILE_HORZ, "平铺文档窗口\n平铺"},
        {ID_WINDOW_ARRANGE, "排列窗口图标\n排列图标"},
        {ID_FILE_MRU_FILE1, "打开此文件"},
        {ID_FILE_MRU_FILE1 + 1, "打开此文件"},
        {ID_FILE_MRU_FILE1 + 2, "打开此文件"},
        {ID_FILE_MRU_FILE4, "打开此文件"},
    };
    return strings;
}

} // namespace

QString loadString(int id)
{
    const auto it = table().find(id);
    return it == table().end() ? QString() : QString::fromUtf8(it->second);
}

// A text without a line break comes back whole, as for ID_FILE_MRU_FILE1.
QString commandPrompt(int id) { return loadString(id).section(QLatin1Char('\n'), 0, 0); }

// Empty for an unknown id and for a text without a line break.
QString commandTooltip(int id) { return loadString(id).section(QLatin1Char('\n'), 1, 1); }

} // namespace res
