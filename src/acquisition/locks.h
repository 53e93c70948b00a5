#pragma once
// The two process-wide locks of the acquisition side: the network lock serialises every
// exchange with the acquisition network (one data-box exchange, or network forming, at a
// time); the GPRS lock every send over the modem link. Neither is held across a prompt.

#include <mutex>

extern std::mutex g_csNetwork;
extern std::mutex g_csGprs;
