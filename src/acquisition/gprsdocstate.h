#pragma once
// What the upload server has of one document's test: registration, the on/off switch of
// transmission and the markers of what was accepted. It lives in memory only, as a child
// of its document, made on first use and gone with the document. Window thread only.

#include <QObject>
#include <QString>

class CVOK_QKIVDoc;

class CGprsDocState : public QObject {
    Q_OBJECT
public:
    explicit CGprsDocState(QObject* parent) : QObject(parent) {}

    unsigned char m_bGprsRegistered = 0;
    int m_nGprsOn = 1;
    int m_nGprsNextReading = -1;    // -1 until the test information was accepted
    QString m_strGprsLastTime;      // observation time of the reading last sent
    int m_nGprsLogsSent = 0;        // entries of the file image's log accepted
    unsigned char m_bGprsEndSent = 0;

    static CGprsDocState& Of(CVOK_QKIVDoc& doc);
};
