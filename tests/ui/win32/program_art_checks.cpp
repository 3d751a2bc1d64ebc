// The pictures, icon, clip and manifest drawn at build time, as the system
// loads them from the program's resources (this test program carries the
// same ones).
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// The size in pixels that the bitmap resource of this number must have.
struct Picture {
  int number;
  LONG width;
  LONG height;
};

// The manifest's bytes from this program's own module, or an empty string when the resource is
// missing, which makes the searches in it fail. A resource need not end in a zero, so its length
// has to come from SizeofResource.
std::string manifest() {
  HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  if (!found)
    return {};
  const char* bytes = static_cast<const char*>(LockResource(LoadResource(nullptr, found)));
  return std::string(bytes, SizeofResource(nullptr, found));
}

} // namespace

TEST(ProgramArt, BitmapsHaveTheirSizesAt16BitsPerPixel) {
  for (const Picture& picture : {Picture{129, 704, 57}, Picture{169, 700, 500}}) {
    SCOPED_TRACE(picture.number);
    // Zero for both sizes, without LR_DEFAULTSIZE, keeps the resource's own size, and
    // LR_CREATEDIBSECTION keeps its own colour depth. Otherwise the bitmap would be converted to
    // suit the screen and its 16 bits could not be checked.
    HBITMAP bitmap = static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(picture.number),
                                                     IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_NE(bitmap, nullptr);
    DIBSECTION section{};
    // A whole DIBSECTION is filled only for a DIB section; for another bitmap the returned size is
    // that of the smaller BITMAP.
    ASSERT_EQ(GetObjectW(bitmap, sizeof section, &section), static_cast<int>(sizeof section));
    EXPECT_EQ(section.dsBmih.biWidth, picture.width);
    EXPECT_EQ(section.dsBmih.biHeight, picture.height);
    EXPECT_EQ(section.dsBmih.biBitCount, 16);
    DeleteObject(bitmap);
  }
}

TEST(ProgramArt, IconComesInTheSystemsSizes) {
  for (int size : {16, 32, 48}) {
    HICON icon =
        static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(131), IMAGE_ICON, size, size, 0));
    ASSERT_NE(icon, nullptr) << size;
    ICONINFO info{};
    // GetIconInfo makes two new bitmaps that belong to the caller and are deleted apart from the
    // icon.
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP colour{};
    GetObjectW(info.hbmColor, sizeof colour, &colour);
    EXPECT_EQ(colour.bmWidth, size);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
  }
}

// The animation control opens the clip from the program's resources and
// plays it in a loop.
TEST(ProgramArt, AnimationControlPlaysTheClip) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_ANIMATE_CLASS};
  InitCommonControlsEx(&controls);
  HWND animation = CreateWindowExW(0, ANIMATE_CLASSW, L"", WS_POPUP | ACS_TRANSPARENT, 0, 0, 300, 60, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(animation, nullptr);
  EXPECT_TRUE(SendMessageW(animation, ACM_OPENW, reinterpret_cast<WPARAM>(GetModuleHandleW(nullptr)),
                           reinterpret_cast<LPARAM>(MAKEINTRESOURCEW(170))));
  // A count of -1 repeats without end; low word 0 is the first frame and high word 0xFFFF the
  // last.
  EXPECT_TRUE(SendMessageW(animation, ACM_PLAY, static_cast<WPARAM>(-1), MAKELONG(0, 0xFFFF)));
  EXPECT_TRUE(SendMessageW(animation, ACM_STOP, 0, 0));
  // A clip that is not there is refused, so the one above was really read.
  EXPECT_FALSE(SendMessageW(animation, ACM_OPENW, reinterpret_cast<WPARAM>(GetModuleHandleW(nullptr)),
                            reinterpret_cast<LPARAM>(MAKEINTRESOURCEW(171))));
  DestroyWindow(animation);
}

// These are plain text searches: the manifest's quotes, spacing and order of attributes must match
// as well.
TEST(ProgramArt, ManifestAsksForAdministratorDpiAwarenessAndCommonControls6) {
  const std::string text = manifest();
  EXPECT_NE(text.find("level=\"requireAdministrator\""), std::string::npos);
  EXPECT_NE(text.find("<dpiAware"), std::string::npos);
  EXPECT_NE(text.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), std::string::npos);
}
