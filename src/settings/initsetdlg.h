#pragma once
// Project information of a test: test kind, load unit, project texts, test date, pile or
// plate dimensions, the bound acquisition node and the self-balanced parameters. A plain
// value record with the rules its dialog binds its controls to; the dialog is built apart.

#include "platform/oledatetime.h"
#include "settings/initsetadd.h"

#include <QString>
#include <QStringList>

class CArchive;

class CInitSetDlg {
public:
    enum { IDD = 132, IDD_WIZARD_PAGE = 142 };
    static constexpr int kTestKindCount = 10;
    static constexpr int kSelfBalancedKind = 3;
    static constexpr int kProjectNameLimit = 30;
    static constexpr int kPileNoLimit = 20;
    static constexpr int kDiameterTextLimit = 8;

    // What the dialog shows and enables for one test kind.
    struct KindLayout {
        QString name;            // kind name as listed (standards table order)
        QString lengthLabel;     // label 1205
        QString diameterLabel;   // label 1206
        QString numberLabel;     // label 1238
        int loadUnit = 0;        // unit set on a kind change: 0 kN, 1 kPa
        bool plateFields = false;       // plate area and shape enabled, length and diameter disabled
        bool selfBalancedButton = false; // button 1356 "添加自平衡参数" enabled
    };

    // Texts of the number edits that CheckNumberFields repairs.
    struct NumberFieldTexts {
        QString hidden;          // edit 1239 (never visible)
        QString length;          // edit 1215
        QString diameter;        // edit 1012
        QString plateArea;       // edit 1013
        QString designCapacity;  // edit 1018
    };

    // The device lists (1163 ids, 1010 addresses) as FillDeviceLists leaves them.
    struct DeviceLists {
        QStringList ids;
        QStringList addresses;
        bool enabled = true;     // false when they just show the bound node
    };

    // Record of the document (and the settings command's backup): template 132, defaults.
    CInitSetDlg();
    // Wizard page: template 142, a copy of the source, filled from the free nodes on opening.
    CInitSetDlg(const CInitSetDlg& source, int templateId);
    CInitSetDlg(const CInitSetDlg&) = default;
    CInitSetDlg& operator=(const CInitSetDlg&) = default;

    // ---- kinds
    static KindLayout kindLayout(int kind);   // kinds outside 0..9 get kind 0's layout
    static QStringList testKindNames();
    static QStringList plateShapeNames();     // "方形", "圆形", "其它板形"
    static QStringList loadUnitNames();       // "kN", "kPa"
    // Index of an exact kind name; 0 when it is not listed.
    static int KindIndexOf(const QString& name);
    // Label 1326 for the current load unit.
    QString DesignCapacityLabel() const;
    // Edit 1012 as the dialog writes it on opening ("%.2f").
    QString DiameterText() const;

    // ---- copy and archive
    void CopySettings(const CInitSetDlg& source);
    // The block of the settings archive. Loading reads the whole block first and assigns
    // only on success; a short archive throws CArchiveException and changes nothing. The
    // date is archived as "%Y-%m-%d", so it comes back at midnight of the same day.
    void Serialize(CArchive& ar);

    // ---- the dialog's rules
    // Opening: a missing date becomes now, the kind is looked up by name (unknown: kind 0),
    // a non-positive plate area becomes 1.0, the plate shape follows the diameter field for
    // plate kinds, and the kind is remembered as the kind at opening.
    void PrepareForOpen();
    // Repairs empty or malformed number texts; a non-positive plate area is reported and
    // set to 1.0. Returns true when any text was rewritten.
    bool CheckNumberFields(NumberFieldTexts& texts);
    // Kind list selection: kind index and name, the kind's unit, unit choice back to 0.
    void OnTestTypeChanged(int kind);
    // Unit list selection (0 kN, 1 kPa). kPa without a positive plate area is refused
    // with the plate-area message; returns false then and keeps the unit.
    bool OnLoadUnitChanged(int unit);
    // Plate-shape selection: the shape index and its code in the diameter field.
    void OnPlateShapeChanged(int shape);
    // Plate shape chosen by its text in the touch picker (another text: square).
    void OnPlateShapeText(const QString& text);
    // Edit 1012 changed: cut to 8 characters (the text is rewritten), value taken.
    // Returns true when the text was cut.
    bool OnDiameterChanged(QString& text);
    // Edits 1000 and 1001: a text over the limit is refused with the message and the old
    // text is put back into *text; returns false then.
    bool OnProjectNameChanged(QString& text);
    bool OnPileNoChanged(QString& text);
    // Plate area left: a non-positive (or non-finite) area is reported and becomes 1.0.
    // Returns false when it was replaced.
    bool OnPlateAreaKillFocus();
    // Device lists: either the bound node only, or every free node of the application's
    // node table, the first of which becomes the test's node.
    DeviceLists FillDeviceLists();
    // OK with the kind selected in the list. A non-positive plate area is refused (message,
    // area 1.0, false). A change to the self-balanced kind shows the gauge reminder.
    bool ApplyOK(int kindSelection);

    // Typing filter of the number edits 1018, 1215, 1012, 1013.
    static bool AcceptsNumberChar(QChar ch, const QString& text, bool hasSelection);
    // Touch keypad result for the plate area: "0" becomes "0.5".
    static QString TouchPlateAreaEntry(const QString& value);

    // ---- values, in declaration order of the record
    QString m_strTestType;            // kind name as listed
    QString m_strDeviceId;            // bound node's device number, "%08x"
    QString m_strDeviceIp;            // bound node's address, "%02x"
    QString m_strProjectName;         // at most 30 characters
    float m_fDesignCapacity = 0.0f;   // kN (kPa with load unit 1)
    QString m_strPileNo;              // at most 20 characters
    QString m_strJackNo;
    QString m_strDispSensorNo;
    QString m_strPressSensorNo;
    QString m_strTestingUnit;
    float m_fPlateArea = 1.0f;        // m², kept above zero
    float m_fPileLength = 20.0f;      // m (anchor length for kind 2)
    float m_fPileDiameter = 300.0f;   // mm; for kinds 4..9 the plate-shape code 0, 1 or 2
    COleDateTime m_dateTest;
    bool m_bFillFromNodes = false;
    int m_nTestType = 0;              // kind index 0..9
    int m_nTestTypeAtOpen = -1;
    int m_nPlateShape = 0;            // 0 square, 1 round, 2 other
    int m_nLoadUnit = 0;              // 0 kN, 1 kPa
    int m_nLoadUnitChoice = 0;        // 0 follows the kind, 1 kN chosen, 2 kPa chosen
    int m_nTemplateId = IDD;
    QString m_strDeviceNo;            // edit 1358
    QString m_strStartTime;           // from the binary file; neither copied nor archived
    InitSetAdd m_initSetAdd;
};
