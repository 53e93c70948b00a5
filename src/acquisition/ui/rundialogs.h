#pragma once
// The dialogs that a live test's document and run thread open on their records.

// Makes the records' DoModal show their windows ("开始实验", "侦测结果", "速度设置", the
// next-level question and "卸载确认"); the application calls it at start.
void installRunDialogs();
