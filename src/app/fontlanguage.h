#pragma once
// The program's texts are Simplified Chinese: where a face has no Chinese glyphs (the tables'
// "宋体" on Linux, the charts' Latin faces), the font lookup takes the mainland forms, on screen
// and in printed and exported files, whatever language the desktop runs in.

// Tells fontconfig the language before the first font is looked up (before the application
// object is made); a language the user set for fontconfig stays.
void preferSimplifiedChineseGlyphs();
