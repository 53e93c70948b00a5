#pragma once
// The run of a networked test and its two short helpers. Each takes the document and keeps
// all run state in it. The run loads every level, holds it with top-ups, stores the readings
// on the level's schedule, judges stability, raises the settlement alarms, steps to the next
// level, unloads and ends; it leaves with 11 on a stop, 1234 when the gauges ended the test,
// and 0 at the end of the test or after a fatal condition.

class CVOK_QKIVDoc;

int TestRunThread(CVOK_QKIVDoc* doc);
// Holds the load and pauses the run; clears m_lPausePending. Returns 0.
int PauseTestThread(CVOK_QKIVDoc* doc);
// Sends the next level's target and starts loading towards it; clears m_lNextLevelPending.
// Returns 0, or -1 when an exchange failed.
int NextLoadThread(CVOK_QKIVDoc* doc);
// Sends the third speed, m_nPromptSpeed limited to 10..100, to the box in a one-word frame.
// Returns 0, or -1 when the exchange failed.
int PromptSpeedThread(CVOK_QKIVDoc* doc);

// Exit code of a run that the gauges ended (all gone, or the engineer ended it at a loss).
constexpr int kRunSensorsEnded = 1234;
