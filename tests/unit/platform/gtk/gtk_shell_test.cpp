// The GTK shell's own pieces: file patterns in any letter case, addresses for the desktop.
#include <gtest/gtest.h>

#include <string>

#include "platform/gtk/gtk_shell.h"

namespace veloria {
namespace {

TEST(GtkShell, PatternsMatchAnyLetterCase) {
  struct Case {
    std::string pattern, glob;
  };
  for (const Case& c :
       {Case{"*.MP3", "*.[mM][pP]3"}, Case{"*.WAV", "*.[wW][aA][vV]"}, Case{"*.*", "*.*"}, Case{"", ""}})
    EXPECT_EQ(AnyCasePattern(c.pattern), c.glob) << c.pattern;
}

TEST(GtkShell, AbsolutePathsBecomeFileUris) {
  struct Case {
    std::string file, uri;
  };
  for (const Case& c :
       {Case{"/opt/veloria/veloria-help.html", "file:///opt/veloria/veloria-help.html"},
        Case{"/音楽/a b.html", "file:///%E9%9F%B3%E6%A5%BD/a%20b.html"},
        Case{"https://example.org/", "https://example.org/"}, Case{"veloria-help.html", "veloria-help.html"}})
    EXPECT_EQ(AddressUri(c.file), c.uri) << c.file;
}

}  // namespace
}  // namespace veloria
