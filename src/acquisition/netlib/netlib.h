#pragma once
// The acquisition-network library: owns the serial line to the coordinator and the data
// boxes. Flat entry points that queue one library command at a time and report progress
// without blocking (call again while the answer is 1), a raw frame send, the queue of
// frames the boxes send, and the node table with network forming.

#include "platform/wintypes.h"

// One node as the library reports it; wire form 6 bytes (id, device number MSB first,
// status).
struct NodeStat_Struct {
    int nNodeId = 0;
    int nDeviceNo = 0;
    int nStatus = 0;
};

// One-byte answers of the entry points.
enum NetResult : BYTE {
    kNetDone = 0,
    kNetPending = 1,
    kNetFailed = 2,
    kNetWriteFailed = 4,
    kNetRejected = 6,
    kNetNotOpen = 8,
    kNetBadList = 10,
    kNetTimeout = 11,
    kNetWrongPhase = 12,
    kNetAborted = 13,
};

// Network phases.
enum NetPhase : BYTE {
    kPhaseNone = 0,
    kPhaseAnnounced = 1,  // the coordinator has announced itself
    kPhaseJoining = 2,    // handshake done, nodes may join
    kPhaseReady = 3,      // formed, or a plain line after NetOpen
    kPhaseCoordinatorBusy = 4,
};

// The callers' node arrays take no capacity of their own: the library writes at most this
// many entries unless a capacity is passed. The application's arrays hold 50 and 20.
constexpr int kNetNodeCapacity = 20;
constexpr int kNetNodeTableSize = 30;
// Coordinator entry of the node table.
constexpr int kCoordinatorDevice = 0x43000000;

// ---- line and commands
// Opens the line on a device path (/dev/ttyS0, /dev/ttyUSB0, a pseudo-terminal...) in wired
// mode. 0 at once (the port opens in the background; when that fails later calls answer
// 8), 2 when the master thread cannot start.
BYTE NetOpen(const char* port, int baud, int parity, int dataBits, int stopBits);
// The same on the n-th serial port of the system (1-based, in number order: ttyS2 before
// ttyS10).
BYTE NetOpen(int port, int baud, int parity, int dataBits, int stopBits);
// Device path of the n-th serial port of the system, empty when there is none.
const char* NetPortName(int port);
BYTE NetClose(BYTE code);
BYTE NetHandshake(BYTE arg);
// Sends bytes (control byte first) as one short frame (exactly three bytes) or one long
// frame (1 to 50 bytes); blocks until written.
BYTE NetRawSend(const BYTE* data, int length, BOOL longFrame);
// Oldest frame of the queue into buffer; *length holds the buffer's capacity on entry
// (-1 empties the queue). A frame larger than the capacity is dropped and answers 2.
BYTE NetReadFrame(BYTE* buffer, int* length);
// Drops the oldest queued frame.
BYTE NetDiscardFrame();
BYTE NetAbort();
BYTE NetReserved(int a, int b, int c);
BYTE NetSetParameter(BYTE value, int reserved);
// list: a count byte, then 5 bytes per entry.
BYTE NetSendNodeList(const BYTE* list);
BYTE NetSleepNodes(int* count, NodeStat_Struct* nodes, int reserved, int capacity = kNetNodeCapacity);
BYTE NetWakeNodes(int* count, NodeStat_Struct* nodes, int reserved, int capacity = kNetNodeCapacity);
BYTE NetResetNodes(int* count, NodeStat_Struct* nodes, int capacity = kNetNodeCapacity);
BYTE NetQueryNodeStates(int* count, NodeStat_Struct* nodes, int capacity = kNetNodeCapacity);
BYTE NetNodeCommand18(int* count, NodeStat_Struct* nodes, int capacity = kNetNodeCapacity);
BYTE NetRemoveNodes(int* count, NodeStat_Struct* nodes, int capacity = kNetNodeCapacity);

// ---- node table and forming
BYTE NetGetNodeTable(int* count, NodeStat_Struct* nodes, int reserved, int capacity = kNetNodeCapacity);
BYTE NetQueryNodes(int* count, NodeStat_Struct* nodes, int reserved, int capacity = kNetNodeCapacity);
BYTE NetCompleteForming(int reserved);
BYTE NetReopenNetwork(int reserved);
BYTE NetAddNode(int id);
BYTE NetFormNetwork(int nodeCount, int timeLimitMs, int* count, NodeStat_Struct* nodes,
                    int capacity = kNetNodeCapacity);
BYTE NetFormNetworkWithList(int nodeCount, const int* expectedDevices, int timeLimitMs, int* count,
                            NodeStat_Struct* nodes, int capacity = kNetNodeCapacity);
BYTE NetReformNetwork(int timeLimitMs, int* count, NodeStat_Struct* nodes, int capacity = kNetNodeCapacity);
BYTE NetOpenNetwork(const char* port, int baud, int parity, int dataBits, int stopBits);
// frame receives the six bytes of the coordinator's announcement.
BYTE NetCheckCoordinator(BYTE* frame);
// Node records of the newest node-list frame in the receive buffer into nodes from entry
// 0; the number taken, at most capacity.
int NetParseNodeList(NodeStat_Struct* nodes, int capacity = kNetNodeCapacity);

// ---- frame helpers of the library
// Short command frame 10 C d0 d1 CS 16 into out (6 bytes); the length.
int NetBuildShortFrame(BYTE control, BYTE d0, BYTE d1, BYTE* out);
// Long command frame 68 L L 68 C data CS 16, L = 1 + n; the length.
int NetBuildLongFrame(BYTE control, const BYTE* data, int n, BYTE* out);
BYTE NetFrameChecksum(const BYTE* bytes, int count);
// The fixed query frame 10 83 00 00 CS 16 and the handshake frame with data byte 0 or 1.
int NetBuildQueryFrame(BYTE* out);
int NetBuildHandshakeFrame(BYTE arg, BYTE* out);
// Newest complete short frame with the given control byte in the receive buffer (the
// second finder also wants data byte 1); its six bytes into out.
bool NetFindShortFrame(BYTE control, BYTE* out);
bool NetFindShortFrameWithOne(BYTE control, BYTE* out);

// ---- state for callers and tests
BYTE NetGetPhase();
BYTE NetGetOpenState();
bool NetIsWiredMode();
// Raw frames written to the line, and box frames put in the frame queue, since the program
// started.
unsigned NetFramesSent();
unsigned NetFramesQueued();
// Scales every timer and wait of the library (reply timers, forming ticks, the waits of
// NetAddNode and NetOpenNetwork); 1.0 in the field, smaller in tests.
void NetSetTimeScale(double scale);
