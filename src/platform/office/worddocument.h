#pragma once
// A Word document in memory, made from a .dotx template (or blank) and saved as a .docx:
// the stand-in for the Word objects the report drives. It keeps the template's parts,
// edits the main story and the footer through a selection as Word's Selection does, holds
// bookmarks, tables, inline pictures and page-number fields. Calls Word would refuse throw
// DispatchError.
//
// Limits: the parts use the usual prefixes (w:, r:, wp:, a:, pic:); the selection moves
// over paragraphs and steps over tables instead of into them.

#include "platform/office/opcpackage.h"
#include "platform/office/wordrange.h"
#include "platform/office/wordtable.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <pugixml.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace office {

class WordDocument {
public:
    // Word's ActiveDocument.Selection: an insertion point in the main story or the footer,
    // or a whole table after WordTable selection.
    class Selection {
    public:
        void EndKey();                       // wdStory, wdMove
        void TypeText(const QString& text);
        void TypeParagraph();
        void InsertBreak(int type);          // 7 page break; others a line break
        // The character before the insertion point is a page break.
        bool FollowsPageBreak() const;
        void MoveLeft(int count);            // wdCharacter, wdMove
        void MoveRight(int count);
        void Delete(int count);              // wdCharacter
        void SetFont(const WordFont& font);
        WordFont Font() const { return m_font; }
        void SetAlignment(int alignment);    // 0 left, 1 centre, 2 right, 3 justified
        void SetSingleLineSpacing();
        void SelectBookmark(const QString& name);
        void SelectTable(const WordTable& table);
        // Fields.Add(Selection.Range, type, text, preserveFormatting): 33 PAGE, 26 NUMPAGES.
        void AddField(int type, const QString& text, bool preserveFormatting);
        WordRange Range() const;

    private:
        friend class WordDocument;
        explicit Selection(WordDocument* doc) : m_doc(doc) {}
        pugi::xml_node storyRoot() const;
        void placeAtEnd();
        pugi::xml_node runProperties() const;

        WordDocument* m_doc;
        pugi::xml_node m_paragraph;
        int m_offset = 0;
        pugi::xml_node m_table;              // set while a table is selected
        WordFont m_font;
        bool m_inFooter = false;
    };

    ~WordDocument();

    // Documents.Add with the template; throws when the file is not a Word package.
    static std::unique_ptr<WordDocument> fromTemplate(const QString& path);
    // A document without a template: one empty paragraph on an A4 page.
    static std::unique_ptr<WordDocument> blank();

    Selection& selection() { return m_selection; }

    // Bookmarks of the main story, in document order.
    QStringList bookmarkNames() const;
    bool hasBookmark(const QString& name) const;
    WordRange BookmarkRange(const QString& name) const;   // throws when missing
    // Bookmarks.Add(name, range) at an insertion point; replaces one of that name.
    QString AddBookmark(const QString& name, const WordRange& range);
    // Range.InsertAfter: the text goes right behind the range (a bookmark keeps its text).
    void InsertAfter(const WordRange& range, const QString& text);

    // Tables.Add(range, rows, columns): a table of equal columns over the text width,
    // placed before the range's paragraph; its cells take that paragraph's formatting.
    WordTable AddTable(const WordRange& range, int rows, int columns);
    int tableCount() const;
    // The table's last row becomes the prototype of the bulk rows, which take its place when
    // the document is saved.
    void ReplaceLastRowByBulkRows(const WordTable& table, WordBulkRows rows);

    // Styles.Add: a paragraph style of that id holding the paragraph and character formatting
    // of the cell's first paragraph (it replaces a style of that id). A document without
    // style definitions gets them.
    void AddParagraphStyle(const QString& id, const WordCell& like);
    // Styles(id).Font.Size in points; throws when the document has no style of that id.
    void SetStyleFontSize(const QString& id, double points);

    // InlineShapes.AddPicture(file, LinkToFile 0, SaveWithDocument 1): the picture is
    // embedded at its own size (times the scale), made smaller when it is wider than its table
    // cell or the page's text, or taller than the page's text. An .emf stays a metafile; BMP,
    // PNG, JPEG and GIF pictures are stored as PNG. Throws when the file cannot be read as a
    // picture.
    void AddPicture(const WordRange& range, const QString& file, double widthScale = 1.0,
                    double heightScale = 1.0);

    // PageSetup.PageWidth less the left and right margins of the section the range is in,
    // in points.
    double TextWidthAt(const WordRange& range) const;
    // Range.PageSetup.Orientation = wdOrientLandscape: the pages that hold the range, from
    // the page break before it to the page break after it, become a section of landscape
    // pages; the two page breaks become the section breaks.
    void SetLandscapePages(const WordRange& range);

    // View.SeekView: 10 the footer (created when the template has none), 0 the main story.
    void SeekView(int view);
    // PageSetup.BottomMargin of every section, in points.
    void SetBottomMargin(double points);

    // Document.SaveAs as a .docx; throws when the file cannot be written.
    void SaveAs(const QString& path);
    QByteArray toDocx();

    // Document.Content, Range.WholeStory: the whole main story. Text put after it goes to the
    // end of the last paragraph.
    WordRange StoryRange() const;
    // Selection.InsertFile: the body of a .docx (paragraphs, tables, pictures and links with
    // their parts) or the lines of a plain text file go in at the selection, which ends behind
    // them. Throws when the file is missing, of another kind, or holds what cannot be carried
    // over (notes, comments, charts, embedded objects).
    void InsertFile(const QString& path);
    // Hyperlinks.Add(anchor, address, "", screenTip, text, ""): a link to the external
    // address shown as the text at the insertion point; the selection ends behind it.
    void AddHyperlink(const WordRange& anchor, const QString& address, const QString& screenTip,
                      const QString& text);
    // Range.CopyAsPicture's picture: the range's paragraphs, tables and pictures drawn at
    // 96 dots per inch over the text width. Throws for an empty range.
    QImage RenderRange(const WordRange& range) const;

    // The bulk rows whose prototype is that row, or null.
    const WordBulkRows* bulkRowsOf(pugi::xml_node row) const;
    // Font sizes in half points: the document's default and each paragraph style's own.
    struct FontSizes {
        int byDefault = 20;
        std::map<std::string, int> ofStyle;
        int of(pugi::xml_node run, pugi::xml_node paragraph) const;
    };
    FontSizes fontSizes() const;

    // Texts for checks and tools.
    QString bodyText() const;
    QString footerText() const;

private:
    WordDocument();
    void loadPackage();
    pugi::xml_node body() const;
    pugi::xml_node finalSectPr() const;
    std::vector<pugi::xml_node> sectionProperties() const;
    pugi::xml_node sectionOf(pugi::xml_node bodyChild) const;
    pugi::xml_node bodyChildOf(const WordRange& range) const;
    pugi::xml_node pointParagraph(const WordRange& range) const;
    pugi::xml_node bookmarkStart(const QString& name) const;
    QString addRelationship(const QString& type, const QString& target);
    void addDefaultContentType(const QString& extension, const QString& type);
    void fitPicture(pugi::xml_node paragraph, long long& cx, long long& cy) const;
    void normalizeTables();
    std::shared_ptr<PartSource> bodySource();
    void writeBack();
    int textWidth() const;
    pugi::xml_node storyEndParagraph() const;
    // Inserted content: the parts its relationships point to, the namespaces it uses (throws
    // before any change when a prefix means another namespace here), ids that must stay unique.
    void adoptRelationships(pugi::xml_node content, const OpcPackage& source,
                            const pugi::xml_document& sourceRels);
    void adoptNamespaces(const pugi::xml_document& source);
    void adoptStyles(pugi::xml_node content, const OpcPackage& source, const pugi::xml_document& sourceRels);
    // The styles part the document's relationships name (empty when none), read whole and
    // written back.
    QString stylesPart() const;
    bool loadStyles(pugi::xml_document& styles) const;
    void storeStyles(const pugi::xml_document& styles);
    void renumberInserted(pugi::xml_node content);
    void insertBlocks(const pugi::xml_document& blocks);

    OpcPackage m_package;
    pugi::xml_document m_document;
    pugi::xml_document m_rels;
    pugi::xml_document m_types;
    pugi::xml_document m_footer;
    QString m_footerPart;
    struct Bulk {
        pugi::xml_node prototype;   // a w:tr
        WordBulkRows rows;
    };
    std::vector<Bulk> m_bulk;
    int m_nextBookmarkId = 1000;
    int m_nextPictureId = 1;
    Selection m_selection;
};

} // namespace office
