// The document's routing of the GPRS and position commands: which ids it claims, their
// enabled states, and that the frame's own GPRS commands pass by it.

#include "docfixture.h"

#include "acquisition/gprscommands.h"
#include "acquisition/gprsdocstate.h"
#include "acquisition/gprsgpsinfodlg.h"
#include "acquisition/gprslink.h"
#include "acquisition/gprsregister.h"
#include "document/cmdui.h"

namespace {

using namespace gprscmd;

class GprsRoutingTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        AfxSetGprsLink(&link);
    }
    void TearDown() override
    {
        AfxSetGprsLink(nullptr);
        CGPRSREGISTER::SetRunner(nullptr);
        CDlgGpsInfo::SetRunner(nullptr);
        DocumentTest::TearDown();
    }
    // Whether the document claims the update of id, and the state it gives.
    std::pair<bool, bool> update(int id)
    {
        CCmdUI ui(id);
        const bool claimed = doc.OnUpdateCmdUI(&ui);
        return {claimed, ui.m_bEnabled};
    }

    CGprsLink link;
    CVOK_QKIVDoc doc;
};

} // namespace

TEST_F(GprsRoutingTest, DocumentClaimsItsGprsCommandsWithTheirStates)
{
    const struct {
        int id;
        bool enabled;
    } atStart[] = {
        {ID_GPRS_ON, false},       // transmission is on from the start
        {ID_GPRS_OFF, true},
        {ID_GPRS_REGISTER, false}, // no port chosen yet
        {ID_QUERY_GPS, true},      // no update rule: enabled
        {ID_GPS_INFO, true},
    };
    for (const auto& c : atStart) {
        const auto [claimed, enabled] = update(c.id);
        EXPECT_TRUE(claimed) << c.id;
        EXPECT_EQ(enabled, c.enabled) << c.id;
    }
    link.m_bGprsPortOpen = true;
    EXPECT_TRUE(update(ID_GPRS_REGISTER).second);
    CGprsDocState::Of(doc).m_bGprsRegistered = 1;
    EXPECT_FALSE(update(ID_GPRS_REGISTER).second);
}

TEST_F(GprsRoutingTest, CommandsRunTheirHandlersOnTheDocument)
{
    ASSERT_TRUE(doc.OnCmdMsg(ID_GPRS_OFF));
    EXPECT_EQ(CGprsDocState::Of(doc).m_nGprsOn, 0);
    EXPECT_EQ(update(ID_GPRS_ON), std::make_pair(true, true));
    ASSERT_TRUE(doc.OnCmdMsg(ID_GPRS_ON));
    EXPECT_EQ(CGprsDocState::Of(doc).m_nGprsOn, 1);

    int registerDialogs = 0;
    CGPRSREGISTER::SetRunner([&](CGPRSREGISTER&) {
        ++registerDialogs;
        return int(IDCANCEL);
    });
    EXPECT_TRUE(doc.OnCmdMsg(ID_GPRS_REGISTER));
    EXPECT_EQ(registerDialogs, 1);

    CDlgGpsInfo::SetRunner([](CDlgGpsInfo& d) {
        d.SetText(CDlgGpsInfo::IDC_LONGITUDE, QStringLiteral("114.3"));
        d.SetText(CDlgGpsInfo::IDC_LATITUDE, QStringLiteral("22.7"));
        return int(IDOK);
    });
    EXPECT_TRUE(doc.OnCmdMsg(ID_GPS_INFO));
    EXPECT_EQ(doc.m_dLongitude, double(114.3f));

    ScriptedPrompt prompts;
    doc.m_bTestRunning = true;
    EXPECT_TRUE(doc.OnCmdMsg(ID_QUERY_GPS));
    EXPECT_EQ(prompts.lastText(), QStringLiteral("请先暂停实验"));
}

TEST_F(GprsRoutingTest, FramesGprsCommandsPassByTheDocument)
{
    // Claimed here, the port choice and the resume would never reach the frame while a
    // document is active.
    for (const int id : {int(ID_GPRS_PORT_CHOICE), int(ID_GPRS_RESUME)}) {
        EXPECT_FALSE(update(id).first) << id;
        EXPECT_FALSE(doc.OnCmdMsg(id)) << id;
    }
}
