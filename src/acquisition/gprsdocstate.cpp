/*
 * Finds the upload state among the document's direct children, or creates it there.
 */
#include "acquisition/gprsdocstate.h"

#include "document/vok_qkivdoc.h"

CGprsDocState& CGprsDocState::Of(CVOK_QKIVDoc& doc)
{
    auto* state = doc.findChild<CGprsDocState*>(QString(), Qt::FindDirectChildrenOnly);
    if (!state) state = new CGprsDocState(&doc);
    return *state;
}
