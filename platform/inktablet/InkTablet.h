#pragma once
// The smart-pen device library as the classroom calls it. A writing tablet
// reports its status, the pen's status, pen points and its size through a
// call-back object, always on a thread of the library's own.
//
// This build has no pen driver: the device is the development service's pen
// simulator, named by setting.ini [InkTablet] simulator ("127.0.0.1:<port>",
// loopback only) in <home>/zor_kx_student. Without that setting init()
// returns false and the pen stays silent.

#include <string>

namespace inkt {

// 2 connected, 3 not connected, 0 and 1 a connection error.
enum DeviceStatus : int {
    DEVICE_ERROR = 0,
    DEVICE_ABNORMAL = 1,
    DEVICE_CONNECTED = 2,
    DEVICE_DISCONNECTED = 3,
};

// 3 the pen touches the tablet; 1 and 2 it was lifted; others: out of range.
enum PenStatus : int {
    PEN_LEAVE = 0,
    PEN_UP = 1,
    PEN_HOVER = 2,
    PEN_DOWN = 3,
};

struct DeviceInfo {
    unsigned int boardWidth = 0;   // device units
    unsigned int boardHeight = 0;
    std::string deviceName;
};

// Called on the library's thread; implementations must not block it.
class IInkTabletEventCallBack {
public:
    virtual ~IInkTabletEventCallBack() = default;
    virtual void onDeviceStatus(DeviceStatus status, std::string deviceName) = 0;
    virtual void onPenStatus(PenStatus status) = 0;
    virtual void onPenPoint(int x, int y) = 0;
    virtual void onBoardSize(int w, int h) = 0;
};

class InkTabletLink;

class InkTablet {
public:
    InkTablet();
    virtual ~InkTablet();
    InkTablet(const InkTablet &) = delete;
    InkTablet &operator=(const InkTablet &) = delete;

    // Connects to the pen simulator and starts calling `callback` from the
    // library's thread. False (nothing started) without a usable setting or
    // without a call-back. The second argument is not used.
    bool init(IInkTabletEventCallBack *callback, int reserved);
    // 0 once init succeeded, -1 otherwise.
    int startInkTablet();
    // The last size and name the device reported (zero and empty before).
    DeviceInfo getDeviceInfo();
    // No call-backs after this returns.
    int stopInkTablet();
    // Ends the link and the library's thread.
    void unInit();

    // "host:port" of setting.ini [InkTablet] simulator, or empty.
    static std::string simulatorAddress();

private:
    InkTabletLink *m_link = nullptr;
};

}  // namespace inkt

using inkt::IInkTabletEventCallBack;
