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
    // Run control of a live test (no menu item, toolbar button or accelerator carries them).
    ID_PAUSE_TEST = 32851,            // "暂停实验"
    ID_STOP_TEST = 32853,
    ID_NEXT_LEVEL = 32854,            // "下级荷载"
    ID_ADJUST_GAUGES = 32855,         // "调表"
    ID_DETECT = 32856,                // "侦测"
    ID_STOP_TEST_2 = 32857,
    ID_START_TEST = 32887,            // "开始实验"
    ID_PROTECTION_ON = 32893,
    ID_PROTECTION_OFF = 32894,
    ID_SPEED_SET = 32926,             // "速度设置"
};

} // namespace doccmd
