#pragma once
// A document in a program folder of its own, with scripted prompts, for the header tests.

#include "document/appcontext.h"
#include "document/vok_qkivdoc.h"
#include "platform/prompt.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class HeadDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousHome = qgetenv("VOK_QKIV_HOME");
        qputenv("VOK_QKIV_HOME", m_dir.path().toLocal8Bit());
        AfxSetAppContext(&m_app);
        m_doc = std::make_unique<CVOK_QKIVDoc>();
    }
    void TearDown() override
    {
        m_doc.reset();
        AfxSetAppContext(nullptr);
        qputenv("VOK_QKIV_HOME", m_previousHome);
    }

    QTemporaryDir m_dir;
    QByteArray m_previousHome;
    CAppContext m_app;
    ScriptedPrompt m_prompt;
    std::unique_ptr<CVOK_QKIVDoc> m_doc;
};
