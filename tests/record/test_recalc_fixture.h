#pragma once
// A document with a record built in code, for the recalculation and intake tests.

#include "document/vok_qkivdoc.h"
#include "record/testrecord.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

inline Data_Struct makeReading(float control, const char* time, std::initializer_list<float> gauges)
{
    Data_Struct d;
    d.control = control;
    d.time = QString::fromLatin1(time);
    d.load = control;
    d.pressure = control / 10.0f;
    int i = 0;
    for (float g : gauges)
        d.gauge[i++] = g;
    return d;
}

class RecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("VOK_QKIV_HOME", m_home.path().toLocal8Bit());
        doc = std::make_unique<CVOK_QKIVDoc>();
        for (int i = 0; i < 16; ++i) {
            doc->m_dlgSensorSet.m_bEnable[i] = FALSE;
            doc->m_dlgSensorSet.m_nDirection[i] = 1;
        }
        rec().m_version = 1;  // cells are set in code, not parsed from header lines
        // Full readings unless a test chooses a DBJ15-60-2008 standard.
        doc->m_dlgInitSet.m_nTestType = 0;
        if (const int plain = findStandard(false); plain >= 0)
            doc->m_dlgDataSet.m_nStandard = plain;
    }

    // A standard index of the document's kind whose IsDBJ15Standard answer is `wanted`, or -1.
    int findStandard(bool wanted)
    {
        const int saved = doc->m_dlgDataSet.m_nStandard;
        for (int s = 0; s < 30; ++s) {
            doc->m_dlgDataSet.m_nStandard = s;
            if (doc->IsDBJ15Standard() == wanted)
                return s;
        }
        doc->m_dlgDataSet.m_nStandard = saved;
        return -1;
    }

    CTestRecord& rec() { return doc->m_WorkRecord; }

    // Gauge (0-based) in use and enabled with the given direction code.
    void useGauge(int gauge, int direction = 1, char kind = '2')
    {
        doc->m_dlgSensorSet.m_bEnable[gauge] = TRUE;
        doc->m_dlgSensorSet.m_nDirection[gauge] = direction;
        rec().m_inUse[gauge] = true;
        rec().m_gaugeKind[gauge] = kind;
    }

    void setIntervals(std::initializer_list<int> loading, std::initializer_list<int> unloading)
    {
        int i = 0;
        for (int v : loading)
            doc->m_dlgDataSet.m_nLoadInterval[i++] = v;
        i = 0;
        for (int v : unloading)
            doc->m_dlgDataSet.m_nUnloadInterval[i++] = v;
    }

    // The observation-time rule applies to a test acquired from a data box.
    void acquired() { doc->m_bAcquisition = true; doc->m_bManualTest = false; }

    void load(std::initializer_list<Data_Struct> readings)
    {
        rec().ReplaceReadings(std::vector<Data_Struct>(readings.begin(), readings.end()));
    }

    QTemporaryDir m_home;
    std::unique_ptr<CVOK_QKIVDoc> doc;
};
