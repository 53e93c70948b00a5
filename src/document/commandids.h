#pragma once
// Ids of the commands the document handles or enables; the same values as the shell's
// resource table, which the model cannot include.

namespace doccmd {

enum CommandId : int {
    ID_INIT_SETTINGS = 32815,         // "初始设置"
    ID_DELETE_ROW = 32819,
    ID_ADD_FOLLOWING = 32820,
    ID_INVERT_DISPLACEMENT = 32822,
    ID_NORMALISE_PRESSURE = 32823,
    ID_SENSOR_SETTINGS = 32826,       // "位移传感器设置"
    ID_DATA_SETTINGS = 32827,         // "数据设置"
    ID_INSERT_ROW_BEFORE = 32828,
    ID_PASSWORD_CHANGE = 32868,
    ID_DELETE_LEVEL = 32943,
    ID_INSERT_LEVEL_BEFORE = 32945,
    ID_MULTIPLY_FOLLOWING = 32947,
    ID_SHIFT_CURVE = 32953,
    ID_START_GENERATE = 32977,        // "开始生成"
    ID_UNDO = 32981,                  // "撤销(&U)"
    ID_REDO = 32984,                  // no menu item, toolbar button or accelerator
    ID_EXPORT_LOG = 32986,            // "输出日志"
    ID_INSERT_ROW_AFTER = 32988,
    ID_INSERT_LEVEL_AFTER = 32989,
};

} // namespace doccmd
