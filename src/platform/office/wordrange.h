#pragma once
// Places in a Word document and the font settings a range or the selection takes.

#include <QString>

#include <pugixml.hpp>

#include <optional>

namespace office {

// What a write to a Font object sets; members left empty keep their value.
struct WordFont {
    std::optional<QString> name;
    std::optional<double> size;        // points
    std::optional<bool> bold;
    std::optional<unsigned> color;     // COLORREF 0x00BBGGRR
};

// A range of a document: an insertion point in a paragraph, a bookmark, a table, a cell or
// the whole main story.
struct WordRange {
    enum Kind { None, Point, Bookmark, Table, Cell, Story };
    Kind kind = None;
    pugi::xml_node node;   // the paragraph (Point), table (Table), cell (Cell) or body (Story)
    int offset = 0;        // Point: characters before the insertion point
    QString bookmark;      // Bookmark: its name

    bool isNull() const { return kind == None; }
};

} // namespace office
