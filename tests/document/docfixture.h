#pragma once
// A program folder of its own, scripted prompts and a scripted wizard for document tests.

#include "document/appcontext.h"
#include "document/vok_qkivdoc.h"
#include "platform/prompt.h"

#include <QDir>
#include <QTemporaryDir>

#include <set>

#include <gtest/gtest.h>

class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousHome = qgetenv("VOK_QKIV_HOME");
        qputenv("VOK_QKIV_HOME", m_dir.path().toLocal8Bit());
        AfxSetAppContext(&m_app);
    }
    void TearDown() override
    {
        CWizard::SetRunner(nullptr);
        AfxSetAppContext(nullptr);
        qputenv("VOK_QKIV_HOME", m_previousHome);
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Readings of two levels on gauges 1 and 2, recomputed in the working copy.
    static void addReadings(CVOK_QKIVDoc& doc)
    {
        const float controls[] = {0.0f, 100.0f, 100.0f, 200.0f, 200.0f};
        const char* times[] = {"10:00:00", "10:05:00", "10:15:00", "10:30:00", "10:45:00"};
        for (int i = 0; i < 5; ++i) {
            Data_Struct r;
            r.control = controls[i];
            r.load = controls[i] + 0.5f;
            r.pressure = controls[i] / 10.0f;
            r.time = QString::fromLatin1(times[i]);
            r.gauge[0] = 0.25f * i;
            r.gauge[1] = 0.5f * i;
            doc.m_WorkRecord.InsertReadings(doc.m_WorkRecord.m_data.size(), true, {r});
        }
        for (int i = 0; i < 16; ++i) doc.m_WorkRecord.m_inUse[i] = i < 2;
        doc.m_WorkRecord.RecalculateAll();
    }

    // How many buffers of readings the two records of a document hold between them.
    static size_t readingBuffers(const CVOK_QKIVDoc& doc)
    {
        std::set<const Data_Struct*> buffers;
        for (const CTestRecord* r : {&doc.m_WorkRecord, &doc.m_FileRecord})
            for (const ReadingArray* list : {&r->m_data.array(), &r->m_allData.array(), &r->m_savedData})
                if (!list->empty()) buffers.insert(list->data());
        return buffers.size();
    }

    // Every new document's wizard ends with OK after fill has changed its pages.
    static void wizardAnswersOk(std::function<void(CWizard&)> fill = {})
    {
        CWizard::SetRunner([fill](CWizard& w) {
            if (fill) fill(w);
            return int(IDOK);
        });
    }

    QTemporaryDir m_dir;
    QByteArray m_previousHome;
    CAppContext m_app;
    ScriptedPrompt m_prompt;
};
