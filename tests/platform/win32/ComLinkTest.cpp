// The link on the Windows communications calls, over COM1 of a Wine prefix whose COM1 leads to the
// Linux simulator's pseudo-terminal (scripts/wine-test.sh sets that up and starts the simulator the
// test group names): which texts name which port, the line settings and time-outs
// the port really holds, the steps of the open, the 600 ms bound, and both exchanges.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "logger/PortDiagnosis.h"
#include "logger/Readout.h"
#include "logger/SettingsUpload.h"
#include "logger/Unit5.h"
#include "platform/serial/ComPorts.h"
#include "platform/serial/PortMap.h"
#include "platform/serial/SerialApi.h"
#include "platform/serial/SerialDevices.h"
#include "tests/support/ReceiveTimeout.h"
#include "tests/support/SystemSerialCalls.h"

namespace logger {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testsupport::ExpectReceiveTimesOutLeavingTheDestination;

// The system's calls, with one open step made to fail on demand and a record of the open handle.
class SpyingSerialApi final : public testsupport::SystemSerialCalls {
public:
  // Each Step names one configuration call that can be forced to fail, and None fails nothing.
  // Tests print the step as its int, 0 for None through 5 for Timeouts.
  enum class Step { None, QueueSizes, ReadLineState, ApplyLineDefinition, WriteLineState, Timeouts };

  // opened refers to the caller's variable, so the test can still see the handle after the link
  // takes ownership of this object. That variable must outlive the link.
  explicit SpyingSerialApi(platform::SerialHandle& opened, Step failing = Step::None)
      : opened_(opened), failing_(failing) {}

  platform::SerialHandle OpenDevice(const std::string& path) override {
    return opened_ = SystemSerialCalls::OpenDevice(path);
  }
  // Because && short-circuits, the failing step returns false without making the system call at
  // all.
  bool SetQueueSizes(platform::SerialHandle h, std::size_t in, std::size_t out) override {
    return failing_ != Step::QueueSizes && SystemSerialCalls::SetQueueSizes(h, in, out);
  }
  bool ReadLineState(platform::SerialHandle h, platform::LineState& s) override {
    return failing_ != Step::ReadLineState && SystemSerialCalls::ReadLineState(h, s);
  }
  bool ApplyLineDefinition(std::string_view d, platform::LineState& s) override {
    return failing_ != Step::ApplyLineDefinition && SystemSerialCalls::ApplyLineDefinition(d, s);
  }
  bool WriteLineState(platform::SerialHandle h, const platform::LineState& s) override {
    return failing_ != Step::WriteLineState && SystemSerialCalls::WriteLineState(h, s);
  }
  bool SetTimeouts(platform::SerialHandle h, const platform::SerialTimeouts& t) override {
    return failing_ != Step::Timeouts && SystemSerialCalls::SetTimeouts(h, t);
  }

private:
  platform::SerialHandle& opened_;
  Step failing_;
};

HANDLE AsHandle(platform::SerialHandle handle) { return reinterpret_cast<HANDLE>(handle); }

// Whether the handle is still an open port.
bool PortHandleIsOpen(platform::SerialHandle handle) {
  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  // GetCommState succeeds only on a handle that is still an open port, so it fails once the link
  // has closed it.
  return GetCommState(AsHandle(handle), &dcb) != 0;
}

// The prefix switches COM2 to COM4 off: Wine numbers the machine's own serial devices above them, and
// in the test's namespace each of those is a plain file.
TEST(LoggerOnCom1, TheFourPortTextsNameTheSystemsPortsAndNothingElseDoes) {
  EXPECT_EQ(DevicePathForPort("COM 1"), "\\\\.\\COM1");
  for (int n = 2; n <= 4; ++n) {
    // COM 2 to COM 4 may map to a device only if that device's system number is above 4. That
    // rules out the switched-off COM2 to COM4.
    const auto path = DevicePathForPort("COM " + std::to_string(n));
    if (path) {
      EXPECT_GT(platform::SystemComNumber(*path).value_or(0), 4) << *path;
    }
  }
  // Texts without the space, in lower case, out of range 1 to 4, empty, or padded with spaces name
  // no port. Opening any of them fails and leaves nothing open.
  for (const char* text : {"COM1", "com 1", "COM 5", "COM 0", "", " COM 1", "COM 1 "}) {
    EXPECT_FALSE(DevicePathForPort(text).has_value()) << '"' << text << '"';
    LoggerLink link;
    EXPECT_EQ(link.OpenLoggerPort(text), LinkFailure) << '"' << text << '"';
    EXPECT_FALSE(link.PortOpen()) << '"' << text << '"';
  }
}

TEST(LoggerOnCom1, ADriveFolderOrFileIsSaidToBeNoSerialPortAndNotTakenForABusyOne) {
  for (const char* name : {"C:", "C:\\", "C:\\windows", "C:\\windows\\win.ini", "\\\\.\\C:"}) {
    LoggerLink link;
    EXPECT_EQ(link.OpenLoggerDevice(name), LinkFailure) << name;
    EXPECT_FALSE(link.PortOpen()) << name;
    // The reason given must contain the first phrase and must not contain the second.
    const std::string reason = ExplainDeviceFailure(name, false);
    EXPECT_NE(reason.find("není sériové zařízení"), std::string::npos) << name << ": " << reason;
    EXPECT_EQ(reason.find("používá jiný program"), std::string::npos) << name << ": " << reason;
  }
}

TEST(LoggerOnCom1, APortTheSystemDoesNotHaveFailsToOpenWithNothingOpen) {
  // The test prefix switches COM2 off: "COM 2" names no port, or a plain file that no port set-up takes.
  LoggerLink link;
  EXPECT_EQ(link.OpenLoggerPort("COM 2"), LinkFailure);
  EXPECT_FALSE(link.PortOpen());
}

TEST(LoggerOnCom1, TheOpenPortHolds1200Baud8N1AndTheLinksTimeouts) {
  platform::SerialHandle opened = platform::InvalidSerialHandle;
  // The spy records the handle, so the port's real settings can be read back from the system.
  LoggerLink link(std::make_unique<SpyingSerialApi>(opened));
  ASSERT_EQ(link.OpenLoggerPort("COM 1"), LinkOk);

  DCB dcb{};
  dcb.DCBlength = sizeof dcb;
  ASSERT_TRUE(GetCommState(AsHandle(opened), &dcb));
  EXPECT_EQ(dcb.BaudRate, 1200u);
  EXPECT_EQ(dcb.ByteSize, 8);
  EXPECT_EQ(dcb.Parity, NOPARITY);
  EXPECT_EQ(dcb.StopBits, ONESTOPBIT);

  COMMTIMEOUTS t{};
  ASSERT_TRUE(GetCommTimeouts(AsHandle(opened), &t));
  // This Windows combination makes a read return at once when bytes are queued. Otherwise it waits
  // up to 600 ms for the first byte. The zero write values leave writes without a total time-out.
  EXPECT_EQ(t.ReadIntervalTimeout, MAXDWORD);
  EXPECT_EQ(t.ReadTotalTimeoutMultiplier, MAXDWORD);
  EXPECT_EQ(t.ReadTotalTimeoutConstant, 600u);
  EXPECT_EQ(t.WriteTotalTimeoutMultiplier, 0u);
  EXPECT_EQ(t.WriteTotalTimeoutConstant, 0u);
}

TEST(LoggerOnCom1, AFailedConfigurationStepLeavesThePortOpenUntilClosed) {
  using Step = SpyingSerialApi::Step;
  // Each step fails in turn. The open reports LinkFailure, but the port stays open until
  // CloseLoggerPort, after which its handle is no longer a port.
  for (const Step step : {Step::QueueSizes, Step::ReadLineState, Step::ApplyLineDefinition,
                          Step::WriteLineState, Step::Timeouts}) {
    const int what = static_cast<int>(step);
    platform::SerialHandle opened = platform::InvalidSerialHandle;
    LoggerLink link(std::make_unique<SpyingSerialApi>(opened, step));
    EXPECT_EQ(link.OpenLoggerPort("COM 1"), LinkFailure) << what;
    EXPECT_TRUE(link.PortOpen()) << what;
    EXPECT_TRUE(PortHandleIsOpen(opened)) << what;

    link.CloseLoggerPort();
    EXPECT_FALSE(link.PortOpen()) << what;
    EXPECT_FALSE(PortHandleIsOpen(opened)) << what;
  }
}

TEST(LoggerOnCom1, ReceiveOnAPortWhoseTimeoutsWereNeverSetStillEndsAfter600Ms) {
  platform::SerialHandle opened = platform::InvalidSerialHandle;
  // Failing WriteLineState means the time-outs step is never reached.
  LoggerLink link(std::make_unique<SpyingSerialApi>(opened, SpyingSerialApi::Step::WriteLineState));
  ASSERT_EQ(link.OpenLoggerPort("COM 1"), LinkFailure);
  // Time-outs that would let a read wait for its byte without end.
  COMMTIMEOUTS endless{};
  ASSERT_TRUE(SetCommTimeouts(AsHandle(opened), &endless));
  ExpectReceiveTimesOutLeavingTheDestination(link);
}

TEST(LoggerOnCom1, ReceiveFailsAfter600MsOfSilenceAndLeavesTheDestination) {
  LoggerLink link;
  ASSERT_EQ(link.OpenLoggerPort("COM 1"), LinkOk);
  ExpectReceiveTimesOutLeavingTheDestination(link);
}

TEST(LoggerOnCom1, SendPausesAtLeast30MsAndTheAnswerWaitsQueuedUntilDiscarded) {
  LoggerLink link;
  ASSERT_EQ(link.OpenLoggerPort("COM 1"), LinkOk);
  const auto start = Clock::now();
  ASSERT_EQ(link.SendByte(ReadoutRequest), LinkOk);
  // Sending alone must take at least 30 ms.
  EXPECT_GE(Clock::now() - start, 30ms);

  // The whole answer arrives while nobody reads; none of it is lost behind the small queues.
  std::this_thread::sleep_for(300ms);
  std::uint8_t reply = 0;
  const auto readStart = Clock::now();
  EXPECT_EQ(link.ReceiveByte(reply), LinkOk);
  EXPECT_LT(Clock::now() - readStart, 300ms);
  EXPECT_EQ(reply, ReadoutAccepted);
  std::uint8_t mode = 0;
  EXPECT_EQ(link.ReceiveByte(mode), LinkOk);
  EXPECT_EQ(mode, ModeBits::Sensor1 | ModeBits::Sensor2 | ModeBits::Sensor3);

  // After DiscardInput the rest of the answer is gone, so the next receive times out.
  link.DiscardInput();
  ExpectReceiveTimesOutLeavingTheDestination(link);
}

TEST(LoggerOnCom1, AReadOutOverCom1CompletesWithTheWholeBlockAndAMatchingSum) {
  LoggerLink link;
  ASSERT_EQ(link.OpenLoggerPort("COM 1"), LinkOk);
  auto record = std::make_unique<ReadoutRecord>();
  std::uint32_t announced = 0;
  std::uint32_t sampleBytes = 0;
  // The first callback receives the announced block size, and the second is counted once per
  // sample byte.
  const ReadoutProgress progress{[&](std::uint32_t size) { announced = size; },
                                 [&](int) { ++sampleBytes; }};
  ASSERT_EQ(RunReadout(*record, link, progress), ReadoutOutcome::Completed);
  // 96 * 3 * 2 = 576 bytes. The announced size and the count of sample bytes must both equal it,
  // and the received sum must equal the running sum.
  EXPECT_EQ(record->BlockSize, 96u * 3 * 2);
  EXPECT_EQ(announced, record->BlockSize);
  EXPECT_EQ(sampleBytes, record->BlockSize);
  EXPECT_EQ(record->ReceivedSum, record->RunningSum);
  EXPECT_TRUE(record->LastReadoutCompleted);
}

TEST(LoggerOnCom1, AnUploadOverCom1IsTakenByTheLogger) {
  LoggerLink link;
  ASSERT_EQ(link.OpenLoggerPort("COM 1"), LinkOk);
  const LoggerSettings settings{{true, false, true, false}, true, 15, 12203407, 12203430};
  const auto start = Clock::now();
  EXPECT_EQ(RunSettingsUpload(link, settings), UploadOutcome::Sent);
  // The upload must take at least 12 * 30 ms = 360 ms, and UploadReply must then hold SetupReady.
  EXPECT_GE(Clock::now() - start, 12 * 30ms);
  EXPECT_EQ(UploadReply, SetupReady);
}

TEST(HungUpLoggerOnCom1, AReadOutOnALineThatDiesEndsAsALinkFailureInsteadOfWaiting) {
  LoggerLink link;
  ASSERT_EQ(link.OpenLoggerPort("COM 1"), LinkOk);
  auto record = std::make_unique<ReadoutRecord>();
  const auto start = Clock::now();
  // With no progress callbacks given, the read-out must end as LinkFailed within 5 s and not mark
  // itself completed.
  EXPECT_EQ(RunReadout(*record, link, {}), ReadoutOutcome::LinkFailed);
  EXPECT_LT(Clock::now() - start, 5s);
  EXPECT_FALSE(record->LastReadoutCompleted);
}

// COM1 to COM6 switched off, COM7 on the simulator: a laptop whose one adapter is COM7.
TEST(AdapterOnCom7, COM1NamesTheAdapterAndReachesTheLogger) {
  // With COM7 the only port, "COM 1" routes to COM7 from the AutomaticOtherPort source, and the
  // route text says so.
  const PortRoute route = RoutePort("COM 1");
  EXPECT_EQ(route.Mapping.Device, "\\\\.\\COM7");
  EXPECT_EQ(route.Mapping.Source, platform::MappingSource::AutomaticOtherPort);
  EXPECT_EQ(RouteText(route), "COM 1: COM7 (automaticky, port systému bez vlastního čísla 1 až 4)");
  LoggerLink link;
  ASSERT_EQ(link.OpenLoggerPort("COM 1"), LinkOk);
  auto record = std::make_unique<ReadoutRecord>();
  EXPECT_EQ(RunReadout(*record, link, {}), ReadoutOutcome::Completed);
}

// The serial drivers' key, with one more value written before the drivers' own ones (Wine lists
// values by name, Windows in the order written: the new one comes first either way); the key as it
// was once the object goes.
class SerialCommKeyWithValueFirst {
public:
  struct Value {
    std::wstring Name;
    DWORD Type = REG_SZ;
    std::vector<BYTE> Data;
  };

  explicit SerialCommKeyWithValueFirst(const Value& first) : first_(first) {
    // If the key cannot be opened with full access, key_ stays null and Written reports false.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_ALL_ACCESS, &key_) !=
        ERROR_SUCCESS) {
      key_ = nullptr;
      return;
    }
    // All existing values are read, deleted, then written back after first_. This puts first_
    // ahead in write order. The destructor removes only first_ and leaves the rewritten values in
    // place.
    own_ = Values();
    for (const Value& value : own_) RegDeleteValueW(key_, value.Name.c_str());
    Put(first_);
    for (const Value& value : own_) Put(value);
  }
  ~SerialCommKeyWithValueFirst() {
    if (key_ == nullptr) return;
    RegDeleteValueW(key_, first_.Name.c_str());
    RegCloseKey(key_);
  }
  SerialCommKeyWithValueFirst(const SerialCommKeyWithValueFirst&) = delete;
  SerialCommKeyWithValueFirst& operator=(const SerialCommKeyWithValueFirst&) = delete;

  // Written also needs at least one value of the drivers' own, since an empty key would list no
  // COM7 to look for.
  [[nodiscard]] bool Written() const { return key_ != nullptr && !own_.empty(); }

private:
  std::vector<Value> Values() const {
    std::vector<Value> values;
    // Enumeration stops at the first RegEnumValueW failure, whether that is the end of the list or
    // a name or data too large for the 256-element buffers. nameLength counts characters and size
    // counts bytes, and both are reset each round because the call overwrites them.
    for (DWORD i = 0;; ++i) {
      wchar_t name[256];
      BYTE data[256];
      DWORD nameLength = 256;
      DWORD size = sizeof data;
      Value value;
      if (RegEnumValueW(key_, i, name, &nameLength, nullptr, &value.Type, data, &size) != ERROR_SUCCESS) break;
      value.Name.assign(name, nameLength);
      value.Data.assign(data, data + size);
      values.push_back(std::move(value));
    }
    return values;
  }
  void Put(const Value& value) const {
    RegSetValueExW(key_, value.Name.c_str(), 0, value.Type, value.Data.data(), static_cast<DWORD>(value.Data.size()));
  }

  HKEY key_ = nullptr;
  Value first_;
  std::vector<Value> own_;
};

// The result is the text's UTF-16 bytes, plus its terminating null when terminated is true.
// L"COM97" gives (5 + 1) * 2 = 12 bytes, or 10 bytes without the terminator.
std::vector<BYTE> TextBytes(const std::wstring& text, bool terminated = true) {
  const auto* bytes = reinterpret_cast<const BYTE*>(text.c_str());
  return {bytes, bytes + (text.size() + (terminated ? 1 : 0)) * sizeof(wchar_t)};
}

TEST(AdapterOnCom7, NoValueOfTheSerialDriversKeyHidesTheOtherPorts) {
  using Value = SerialCommKeyWithValueFirst::Value;
  // The list holds "COM98" and 120 L's, each null-terminated. TextBytes adds one more null, which
  // ends the REG_MULTI_SZ.
  const std::wstring list = std::wstring(L"COM98") + L'\0' + std::wstring(120, L'L') + L'\0';
  const struct Case {
    const char* What;
    Value First;
  } cases[] = {
      {"a text of 64 characters", {L"\\Device\\A64", REG_SZ, TextBytes(std::wstring(64, L'C'))}},
      {"a text of 5000 characters", {L"\\Device\\A5000", REG_SZ, TextBytes(std::wstring(5000, L'C'))}},
      {"a name of 300 characters", {std::wstring(300, L'A'), REG_SZ, TextBytes(L"COM97")}},
      {"a list of texts", {L"\\Device\\AList", REG_MULTI_SZ, TextBytes(list)}},
      {"a long binary value", {L"\\Device\\ABinary", REG_BINARY, std::vector<BYTE>(300, 0x41)}},
      {"a text without its terminator", {L"\\Device\\AOpen", REG_SZ, TextBytes(L"COM96", false)}},
  };
  // Whatever odd value comes first, FindSerialDevices must still list COM7.
  for (const Case& c : cases) {
    const SerialCommKeyWithValueFirst key(c.First);
    ASSERT_TRUE(key.Written()) << c.What;
    std::vector<std::string> listed;
    for (const platform::SerialDevice& port : platform::FindSerialDevices({})) listed.push_back(port.KernelName);
    EXPECT_NE(std::find(listed.begin(), listed.end(), "COM7"), listed.end()) << c.What;
  }
}

TEST(AdapterOnCom7, ThePortFileNamesAPortByItsNumberInAnyLetterCase) {
  const platform::PortFile file =
      platform::ParsePortFile("ports.conf", "COM1 = com7\nCOM 2 = \\\\.\\Com12\nCOM 3 = \\\\.\\CNCA0\nCOM 4 = ttyS0\n");
  std::vector<std::string> devices;
  for (const platform::PortFileEntry& entry : file.Entries) devices.push_back(entry.Device);
  EXPECT_EQ(devices, (std::vector<std::string>{"\\\\.\\COM7", "\\\\.\\COM12", "\\\\.\\CNCA0"}));
  ASSERT_EQ(file.Problems.size(), 1u);
  EXPECT_EQ(file.Problems[0].Line, 4);
}

TEST(AdapterOnCom7, APortFileLineForCOM1LeavesTheAdapterToNoOtherNumber) {
  platform::PortSources sources = platform::ReadPortSources();
  sources.File = platform::ParsePortFile("ports.conf", "COM 1 = COM7\n");
  // Once the file assigns COM7 to COM 1, MapPort(2) may map to no port, but if it maps to one,
  // that port must not be COM7.
  EXPECT_EQ(platform::MapPort(1, sources).Device, "\\\\.\\COM7");
  const auto second = platform::MapPort(2, sources).Device;
  if (second) {
    EXPECT_NE(*second, "\\\\.\\COM7");
  }
}

// COM1 and COM7 both on the simulator, COM2 to COM6 switched off: a PC with a built-in port and an
// adapter.
TEST(BuiltInCom1AndAdapterOnCom7, COM1IsTheBuiltInPortAndCOM2TheAdapter) {
  // With both on the simulator, COM 1 takes the built-in COM1 from the Automatic source, and the
  // adapter moves to COM 2.
  EXPECT_EQ(DevicePathForPort("COM 1"), "\\\\.\\COM1");
  EXPECT_EQ(DevicePathForPort("COM 2"), "\\\\.\\COM7");
  EXPECT_EQ(RoutePort("COM 1").Mapping.Source, platform::MappingSource::Automatic);
}

}  // namespace
}  // namespace logger
