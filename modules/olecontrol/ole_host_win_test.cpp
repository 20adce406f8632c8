// The container (winfx::OleHost) against a control built on our library, registered with
// Wine's regsvr32 and created by class identifier like any outside control.
#include <windows.h>

#include <gtest/gtest.h>

#include "win_process_util.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ole_host_win.h"

namespace {

using wintest::ReadLines;
using wintest::RunAndWait;

const wchar_t kClsid[] = L"{5E7A1C3B-2F4D-4B8E-9A61-0C3D7E8F9A10}";

std::wstring Beside(const wchar_t* name) {
  wchar_t path[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p(path, n);
  return p.substr(0, p.find_last_of(L"\\/") + 1) + name;
}

bool Contains(const std::vector<std::string>& lines, const std::string& want) {
  for (const auto& l : lines)
    if (l == want) return true;
  return false;
}

class OleHostTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The way a control is installed on a user's machine: regsvr32 finds the undecorated exports.
    std::wstring dll = Beside(L"olecontrol_testctl.dll");
    ASSERT_EQ(0u, RunAndWait(L"regsvr32.exe /s \"" + dll + L"\""));
  }
  void SetUp() override {
    ASSERT_TRUE(ole_.ok());
    logPath_ = Beside(L"ole_host_test.calls.log");
    DeleteFileW(logPath_.c_str());
    SetEnvironmentVariableW(L"TESS_CONTROL_LOG", logPath_.c_str());
    host_ = CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                            nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, host_);
  }
  void TearDown() override {
    control_.Close();
    DestroyWindow(host_);
    SetEnvironmentVariableW(L"TESS_CONTROL_LOG", nullptr);
  }
  HWND ChildOfHost() { return FindWindowExW(host_, nullptr, L"TessOleControl", nullptr); }

  winfx::OleScope ole_;
  std::wstring logPath_;
  HWND host_ = nullptr;
  winfx::OleHost control_;
};

TEST_F(OleHostTest, RegisteredControlIsCreatedByClassIdAndActivatedInTheHostWindow) {
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CLASSES_ROOT,
                                         (std::wstring(L"CLSID\\") + kClsid + L"\\InprocServer32").c_str(), 0,
                                         KEY_READ, &key));
  wchar_t model[32] = L"";
  DWORD size = sizeof model;
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, L"ThreadingModel", nullptr, nullptr,
                                            reinterpret_cast<BYTE*>(model), &size));
  RegCloseKey(key);
  EXPECT_STREQ(L"Apartment", model);

  RECT rc{10, 20, 110, 70};
  ASSERT_EQ(S_OK, control_.Create(kClsid, host_, rc));
  HWND child = ChildOfHost();
  ASSERT_NE(nullptr, child);
  EXPECT_EQ(child, control_.ControlWindow());
  EXPECT_EQ(host_, GetParent(child));
  EXPECT_TRUE(IsWindowVisible(child));
  RECT got;
  GetWindowRect(child, &got);
  MapWindowPoints(nullptr, host_, reinterpret_cast<POINT*>(&got), 2);
  EXPECT_EQ(10, got.left);
  EXPECT_EQ(20, got.top);
  EXPECT_EQ(100, got.right - got.left);
  EXPECT_EQ(50, got.bottom - got.top);

  // The control's own view of its window, handed back as an I4 result.
  winfx::Variant result;
  ASSERT_EQ(S_OK, control_.Invoke(4, {}, &result));
  long h = 0;
  ASSERT_TRUE(result.ToI4(&h));
  EXPECT_EQ(static_cast<long>(reinterpret_cast<INT_PTR>(child)), h);

  auto log = ReadLines(logPath_);
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ("TestCtl\tcreate", log[0]);
  EXPECT_EQ("TestCtl\tSetClientSite\tsite", log[1]);
  EXPECT_EQ("TestCtl\tInitNew", log[2]);
  EXPECT_EQ("TestCtl\tDoVerb\t-5", log[3]);
}

TEST_F(OleHostTest, DispatchCallsCarryTheirArgumentsInOrderAndReturnResults) {
  ASSERT_EQ(S_OK, control_.Create(kClsid, host_, RECT{0, 0, 50, 50}));
  winfx::Variant r;
  // 8-bit (GBK) text becomes a BSTR: "中文" is D6 D0 CE C4 in code page 936.
  ASSERT_EQ(S_OK, control_.Invoke(1, {winfx::Variant::I4(-42), winfx::Variant::Text("\xD6\xD0\xCE\xC4 a\"b")}, &r));
  EXPECT_EQ(VT_BSTR, r.type());
  EXPECT_EQ(std::wstring(L"-42:\x4E2D\x6587 a\"b"), r.ToText());

  ASSERT_EQ(S_OK, control_.Invoke(3, {winfx::Variant::Bool(true)}, &r));
  EXPECT_EQ(VT_BOOL, r.type());
  bool b = true;
  ASSERT_TRUE(r.ToBool(&b));
  EXPECT_FALSE(b);

  ASSERT_EQ(S_OK, control_.PutProperty(2, winfx::Variant::I2(300)));
  ASSERT_EQ(S_OK, control_.GetProperty(2, &r));
  long v = 0;
  ASSERT_TRUE(r.ToI4(&v));
  EXPECT_EQ(300, v);

  // Errors come back as results: an unknown member, a wrong argument count.
  EXPECT_EQ(DISP_E_MEMBERNOTFOUND, control_.Invoke(99, {}));
  EXPECT_EQ(DISP_E_BADPARAMCOUNT, control_.Invoke(1, {winfx::Variant::I4(1)}));

  auto log = ReadLines(logPath_);
  EXPECT_TRUE(Contains(log, "TestCtl\tcall\t1\tI4:-42\tBSTR:\"\xE4\xB8\xAD\xE6\x96\x87 a\\\"b\"")) << log.size();
  EXPECT_TRUE(Contains(log, "TestCtl\tcall\t3\tBOOL:1"));
  EXPECT_TRUE(Contains(log, "TestCtl\tput\t2\tI2:300"));
  EXPECT_TRUE(Contains(log, "TestCtl\tget\t2"));
  EXPECT_TRUE(Contains(log, "TestCtl\tcall\t99"));
}

TEST_F(OleHostTest, MoveGoesThroughSetObjectRectsAndCloseTakesTheWindowAway) {
  ASSERT_EQ(S_OK, control_.Create(kClsid, host_, RECT{0, 0, 50, 50}));
  HWND child = ChildOfHost();
  ASSERT_NE(nullptr, child);
  ASSERT_EQ(S_OK, control_.Move(RECT{5, 6, 205, 106}));
  RECT got;
  GetWindowRect(child, &got);
  MapWindowPoints(nullptr, host_, reinterpret_cast<POINT*>(&got), 2);
  EXPECT_EQ(5, got.left);
  EXPECT_EQ(6, got.top);
  EXPECT_EQ(200, got.right - got.left);
  EXPECT_EQ(100, got.bottom - got.top);
  control_.Close();
  EXPECT_FALSE(IsWindow(child));
  EXPECT_EQ(E_UNEXPECTED, control_.Invoke(1, {}));
  auto log = ReadLines(logPath_);
  EXPECT_TRUE(Contains(log, "TestCtl\tSetObjectRects\t5,6,205,106"));
  EXPECT_TRUE(Contains(log, "TestCtl\tInPlaceDeactivate"));
  EXPECT_TRUE(Contains(log, "TestCtl\tClose"));
  EXPECT_EQ("TestCtl\tdestroy", log.back());
}

TEST_F(OleHostTest, UnknownClassFailsWithoutAWindow) {
  EXPECT_EQ(REGDB_E_CLASSNOTREG, control_.Create(L"{00000000-1111-2222-3333-444444444444}", host_, RECT{0, 0, 1, 1}));
  EXPECT_FALSE(control_.created());
  EXPECT_EQ(nullptr, ChildOfHost());
  EXPECT_NE(S_OK, control_.Create(L"not a class id", host_, RECT{0, 0, 1, 1}));
}

}  // namespace
