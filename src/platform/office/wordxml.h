#pragma once
// Helpers on the WordprocessingML of a document part: properties in schema order, fonts,
// and the characters of a paragraph (text characters, tabs, breaks, pictures and fields
// count one each; bookmarks none).

#include "platform/office/wordrange.h"

#include <QString>

#include <pugixml.hpp>

#include <vector>

namespace office::wordxml {

// The child of that name, created at its place in the schema order of the parent's
// properties (rPr, pPr, tcPr, trPr, tblPr, sectPr) when missing.
pugi::xml_node ensure(pugi::xml_node props, const char* name);
// The properties element (w:rPr of a run, w:pPr of a paragraph, ...) created first.
pugi::xml_node properties(pugi::xml_node owner, const char* name);

void applyFont(pugi::xml_node rPr, const WordFont& font);
void setAlignment(pugi::xml_node paragraph, int alignment);
void setSingleLineSpacing(pugi::xml_node paragraph);

// Characters of a paragraph child (a run, a field, a bookmark).
int atomCount(pugi::xml_node child);
int paragraphLength(pugi::xml_node paragraph);
// The element (w:t, w:br, a field, ...) that holds the character at offset; null past the end.
pugi::xml_node contentAt(pugi::xml_node paragraph, int offset);
// The child of the paragraph before which text at offset goes (runs are split as needed);
// null means the end of the paragraph.
pugi::xml_node boundaryAt(pugi::xml_node paragraph, int offset);
// Inserts a child at the offset; returns it.
pugi::xml_node insertAt(pugi::xml_node paragraph, int offset, const pugi::xml_node& prototype);
// Removes the character at the offset; at the end of the paragraph the next paragraph is
// joined to it. False when nothing could be removed.
bool removeAt(pugi::xml_node paragraph, int offset);

// A run with the text (line feeds become breaks, tabs tab characters) and a copy of rPr.
pugi::xml_node appendTextRun(pugi::xml_node parent, const QString& text, pugi::xml_node rPr);
// Its number of characters.
int textAtoms(const QString& text);

// A table cell's width in twips (w:tcW), and setting it.
int cellWidth(pugi::xml_node cell);
void setCellWidth(pugi::xml_node cell, int twips);
// True for the lower parts of a vertically merged cell.
bool continuesMerge(pugi::xml_node cell);
// The column edges of a table in twips from its left: the union of every row's cell edges,
// edges within 3 twips taken as one; and the index of the edge nearest to a position.
std::vector<int> columnEdges(pugi::xml_node table);
size_t nearestEdge(const std::vector<int>& edges, int pos);

// The plain text of a paragraph, a cell or a whole story, paragraphs joined by '\n'.
QString textOf(pugi::xml_node node);

} // namespace office::wordxml
