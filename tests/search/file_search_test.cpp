#include <zo/files/find_file.h>
#include <zo/system/macro_lib.h>
#include <zo/system/sys_disp.h>
#include <zo/variant/variant.h>

#include <atomic>
#include <random>
#include <set>
#include <thread>

#include "search/search_fixture.h"
#include "support/loopback_server.h"

using zo::test::FileSearchTest;

namespace {

// The current directory for as long as a scope lasts.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::filesystem::path& folder)
      : before_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~CurrentFolder() { std::filesystem::current_path(before_); }

 private:
  std::filesystem::path before_;
};

constexpr const wchar_t* kShell = L"Z:\\bin\\sh";

// Has the system below Wine do what the platform cannot: links.
bool runBelow(const std::filesystem::path& folder, const std::wstring& command) {
  std::wstring line = L"sh -c \"" + command + L"; touch done\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(kShell, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                      &startup, &process))
    return false;
  for (const HANDLE handle : {process.hProcess, process.hThread})
    if (handle) CloseHandle(handle);
  while (!std::filesystem::remove(folder / L"done")) Sleep(10);
  return true;
}

TEST_F(FileSearchTest, TakesTheFirstPlaceThatHasAFile) {
  for (const wchar_t* file :
       {L"one\\a.txt", L"two\\a.txt", L"two\\sub\\b.txt", L"tree\\c.txt", L"tree\\x\\c.txt",
        L"tree\\x\\y\\d.txt", L"tree\\w\\y\\d.txt", L"here\\e.txt", L"high\\a.txt", L"out.txt"})
    put(file);
  makeLibrary(L"b.lib", {L"bolts/m8.dwg", L"a.txt", L"Ö.dwg"});
  ASSERT_EQ(addPath(L"two"), 0);
  ASSERT_EQ(addPath(L"one"), 0);
  ASSERT_EQ(addPath(L"tree", -1, true), 0);
  ASSERT_EQ(search().addLibrary(path(L"b.lib"), L"m", -2), 0);
  for (const wchar_t* refused : {L"two", L"TWO\\", L"one\\a.txt", L"absent"})
    EXPECT_EQ(addPath(refused), ZoResult::refused) << refused;
  EXPECT_EQ(addPath(L"two", 0, false, L"another"), 0);
  search().poolRelease(L"another");
  for (const wchar_t* refused : {L"b.lib", L"two", L"out.txt", L"absent.lib"})
    EXPECT_EQ(search().addLibrary(path(refused), L"m"), ZoResult::refused) << refused;
  EXPECT_EQ(search().addServer(path(L"two"), L"m"), ZoResult::refused);
  const CurrentFolder here(path(L"here"));

  const std::pair<std::wstring, std::wstring> table[] = {
      {path(L"one\\a.txt").wstring(), L"one\\a.txt"},
      {path(L"one").wstring(), L"-"},
      {path(L"one\\b.txt").wstring(), L"-"},
      {L"a.txt", L"two\\a.txt"},
      {L"A.TXT", L"two\\A.TXT"},
      {L"sub/b.txt", L"two\\sub\\b.txt"},
      {L".\\sub\\.\\b.txt", L"two\\sub\\b.txt"},
      {L"none\\b.txt", L"-"},
      {L"sub", L"-"},
      {L"e.txt", L"here\\e.txt"},
      {L"c.txt", L"tree\\c.txt"},
      {L"X\\C.txt", L"tree\\x\\c.txt"},
      {L"d.txt", L"tree\\w\\y\\d.txt"},
      {L"y/d.txt", L"tree\\w\\y\\d.txt"},
      {L"x\\y\\d.txt", L"tree\\x\\y\\d.txt"},
      {L"z\\d.txt", L"-"},
      {L"Bolts\\M8.dwg", L"b.lib|bolts/m8.dwg"},
      {L"bolts//.\\m8.dwg", L"b.lib|bolts/m8.dwg"},
      {L"bolts\\m8.dwg/", L"-"},
      {L"ö.dwg", L"b.lib|Ö.dwg"},
      {L"m8.dwg", L"-"},
      {path(L"B.lib|bolts\\m8.DWG").wstring(), L"B.lib|bolts/m8.dwg"},
      {path(L"b.lib|none").wstring(), L"-"},
      {path(L"out.txt|a").wstring(), L"-"},
      {path(L"b.lib|a|b").wstring(), L"-"},
      {L"..\\out.txt", L"out.txt"},
      {L"sub\\..\\..\\out.txt", L"out.txt"},
      {L"sub\\..\\a.txt", L"-"},
      {L"..\\one\\none.txt", L"-"},
      {L"nul", L"-"},
      {L"a.txt:stream", L"-"},
      {L"$none'a.txt", L"-"},
      {L"", L"-"},
      {L"cd://none/a.txt", L"-"}};
  for (const auto& [name, expected] : table) EXPECT_EQ(found(name), expected) << name;
  // Once more from what is known by now.
  for (const auto& [name, expected] : table) EXPECT_EQ(foundAtLast(name), expected) << name;
  ZoFileName none;
  for (const wchar_t* url : {L"http://host/a", L"gopher://host/a", L"mailto:me@x"})
    EXPECT_EQ(search().find(url, none), ZoResult::invalid);
  EXPECT_EQ(search().addServer(L"gopher://host/", L"m"), ZoResult::invalid);

  ASSERT_EQ(addPath(L"high", 5, false, L"other"), 0);
  EXPECT_EQ(found(L"a.txt"), L"high\\a.txt");
  search().poolRelease(nullptr);
  search().poolRelease(L"OTHER");
  EXPECT_EQ(found(L"a.txt"), L"two\\a.txt");
  search().poolRelease(L"m");
  EXPECT_EQ(found(L"a.txt"), L"-");
}

TEST_F(FileSearchTest, SaysWhereItCameFrom) {
  put(L"p\\a.txt");
  makeLibrary(L"b.lib", {L"Bolt.dwg"});
  ASSERT_EQ(addPath(L"p", 7), 0);
  ASSERT_EQ(search().addLibrary(path(L"b.lib"), L"lib"), 0);
  ASSERT_EQ(ZoSystem::macroLib().setMacro(L"p", path(L"p").c_str(), L"m"), 0);
  ASSERT_EQ(ZoSystem::macroLib().setMacro(L"below", L"..", L"m"), 0);
  ZoFound what;
  const auto place = [&](const std::wstring& name) {
    what = {};
    return search().find(ZoFileName(name), what) == 0 ? what.place : ZoFound::kNowhere;
  };
  EXPECT_EQ(place(L"a.txt"), ZoFound::kFolder);
  EXPECT_TRUE(what.module == ZoString(L"m") && what.library.isEmpty());
  EXPECT_EQ(place(L"$p'a.txt"), ZoFound::kMacro);
  EXPECT_EQ(place(L"$below'a.txt"), ZoFound::kNowhere);
  EXPECT_EQ(place(path(L"p\\a.txt").wstring()), ZoFound::kAsNamed);
  EXPECT_EQ(place(L"$p'x\\..\\a.txt"), ZoFound::kMacro);
  for (const wchar_t* outside :
       {L"$p'..\\p\\a.txt", L"$p'x/../../p/a.txt", L"$p'..\\b.lib|BOLT.dwg"})
    EXPECT_EQ(place(outside), ZoFound::kNowhere);
  EXPECT_EQ(place(L"BOLT.dwg"), ZoFound::kLibrary);
  EXPECT_EQ(what.module, ZoString(L"lib"));
  EXPECT_EQ(what.library.view(), path(L"b.lib").wstring());
  EXPECT_EQ(what.member.view(), L"Bolt.dwg");
  EXPECT_EQ(place(L"b.txt"), ZoFound::kNowhere);

  ZoString report;
  const std::wstring here = std::filesystem::current_path().wstring() + L"\\";
  ASSERT_EQ(search().explain(L"bolt.DWG", report), 0);
  EXPECT_EQ(report.view(), here + L": not there\n" + path(L"p").wstring() +
                               L"\\, priority 7, of m: not there\n" + path(L"b.lib").wstring() +
                               L", of lib: found Bolt.dwg\n");
  ASSERT_EQ(search().explain(L"$none'x", report), 0);
  EXPECT_EQ(report.view(), L"$none'\\x: the macro is unknown\n");
  ASSERT_EQ(search().explain(L"https://user:secret@host/x@y", report), 0);
  EXPECT_EQ(report.view(), L"https://host/x@y: there is no cache for it\n");
}

TEST_F(FileSearchTest, OpensAndGivesFilesOfTheDisk) {
  put(L"p\\a.txt");
  makeLibrary(L"b.lib", {L"dir/bolt.dwg"});
  ASSERT_EQ(addPath(L"p"), 0);
  ASSERT_EQ(search().addLibrary(path(L"b.lib"), L"m"), 0);
  const auto content = [](ZoFile& file) {
    char bytes[64];
    return std::string(bytes, file.read(bytes, sizeof bytes));
  };
  ZoFile file;
  ASSERT_EQ(search().open(L"a.txt", file), 0);
  EXPECT_EQ(content(file), "p\\a.txt");
  ASSERT_EQ(search().open(L"dir\\Bolt.dwg", file), 0);
  EXPECT_EQ(content(file), "member");
  ZoFile copy(file);
  EXPECT_EQ(file.close(), 0);
  EXPECT_EQ(copy.seek(0), 0);
  EXPECT_EQ(content(copy), "member") << "as long as one is open, so is the library";
  EXPECT_EQ(copy.close(), 0);
  EXPECT_EQ(search().open(L"dir/bolt.dwg", file, ZoFile::kReadWrite), ZoResult::refused);
  ASSERT_EQ(search().open(L"a.txt", file, ZoFile::kReadWrite), 0);
  EXPECT_EQ(file.close(), 0);
  EXPECT_EQ(search().open(L"none", file), ZoResult::refused);
  EXPECT_FALSE(file.isOpen());

  ZoFileName disk, again;
  ASSERT_EQ(search().toDisk(L"a.txt", disk), 0);
  EXPECT_EQ(disk, path(L"p\\a.txt").wstring());
  ASSERT_EQ(search().toDisk(L"dir/bolt.dwg", disk), 0);
  EXPECT_EQ(std::filesystem::path(disk.fullName()).filename(), L"bolt.dwg");
  EXPECT_EQ(std::filesystem::file_size(disk.fullName()), 6u);
  ASSERT_EQ(search().toDisk(L"dir/bolt.dwg", again), 0);
  EXPECT_EQ(disk, again);
  put(L"member2");
  {
    ZoLibrary library;
    ASSERT_EQ(library.open(path(L"b.lib"), ZoFile::kReadWrite), 0);
    ASSERT_EQ(library.addFile(path(L"member2"), L"dir/bolt.dwg", true), 0);
  }
  ASSERT_EQ(search().toDisk(L"dir/bolt.dwg", again), 0);
  EXPECT_NE(disk, again);
  EXPECT_EQ(std::filesystem::file_size(again.fullName()), 7u);
  for (const ZoFileName& made : {disk, again})
    std::filesystem::remove_all(std::filesystem::path(made.fullName()).parent_path());
}

TEST_F(FileSearchTest, ListsEachNameOnceInTheOrderOfThePlaces) {
  for (const wchar_t* file :
       {L"one\\b.dwg", L"one\\a.dxf", L"one\\sub\\s.dwg", L"two\\B.DWG", L"two\\c.dwg",
        L"tree\\d.dwg", L"tree\\x\\sub\\e.dwg", L"tree\\x\\c.dwg", L"here\\h.dwg"})
    put(file);
  makeLibrary(L"b.lib", {L"z.dwg", L"y.dwg", L"c.dwg", L"sub/m.dwg", L"sub/n.txt"});
  ASSERT_EQ(addPath(L"one"), 0);
  ASSERT_EQ(addPath(L"two"), 0);
  ASSERT_EQ(addPath(L"tree", -1, true), 0);
  ASSERT_EQ(search().addLibrary(path(L"b.lib"), L"m", -2), 0);
  const CurrentFolder here(path(L"here"));
  const auto all = [&](const std::wstring& pattern, unsigned int kinds = 0) {
    Names names;
    const std::size_t root = folder_.path().wstring().size() + 1;
    ZoFileName text;
    static_cast<void>(text.setFullName(pattern.c_str(), false, false, true));
    for (const ZoFileName& name : search().findAll(text, kinds))
      names.emplace_back(name.view().substr(root));
    return names;
  };
  EXPECT_EQ(all(L"*.dwg"), (Names{L"here\\h.dwg", L"one\\b.dwg", L"two\\c.dwg", L"tree\\d.dwg",
                                  L"tree\\x\\sub\\e.dwg", L"b.lib|y.dwg", L"b.lib|z.dwg"}));
  EXPECT_EQ(all(L"*", ZoFindFile::kind(ZoFileName::kDxf)), (Names{L"one\\a.dxf"}));
  EXPECT_EQ(all(L"sub/?.*"), (Names{L"one\\sub\\s.dwg", L"tree\\x\\sub\\e.dwg", L"b.lib|sub/m.dwg",
                                    L"b.lib|sub/n.txt"}));
  EXPECT_EQ(all(path(L"b.lib|*.dwg").wstring()),
            (Names{L"b.lib|c.dwg", L"b.lib|y.dwg", L"b.lib|z.dwg"}));
  EXPECT_EQ(all(path(L"two\\*").wstring()), (Names{L"two\\B.DWG", L"two\\c.dwg"}));
  EXPECT_EQ(all(L"..\\two\\c*"), (Names{L"two\\c.dwg"}));
  EXPECT_EQ(all(L"..\\absent\\*"), Names());
  EXPECT_EQ(all(L"none*"), Names());
  ZoArray<ZoFileName> names{L"old"};
  EXPECT_EQ(search().findAll(L"http://host/*", names), ZoResult::invalid);
  EXPECT_EQ(names.entries(), 1u);
}

TEST_F(FileSearchTest, AsksServersLastAndThroughTheCache) {
  zo::test::LoopbackServer server{ZO_HTTP_SERVER_SCRIPT};
  std::ofstream(server.folder() / "part.dwg") << "from the server";
  put(L"p\\a.txt");
  ASSERT_EQ(addPath(L"p", -5), 0);
  const std::wstring root = L"http://" + server.host() + L"/file/";
  const ZoFileName url(root + L"part.dwg");
  ASSERT_EQ(
      search().addServer(ZoFileName(L"http://user:secret@" + server.host() + L"/file"), L"m", 9),
      0);
  ZoFileName disk;
  EXPECT_EQ(search().find(url, disk), ZoResult::invalid) << "no cache yet";
  EXPECT_EQ(search().find(L"part.dwg", disk), ZoResult::refused);
  ASSERT_EQ(search().setCache(path(L"cache"), 1 << 20, 3600), 0);
  EXPECT_EQ(found(L"a.txt"), L"p\\a.txt");
  EXPECT_EQ(found(L"..\\part.dwg"), L"-");
  EXPECT_EQ(server.ask("count"), "0") << "nobody asks a server for what is there";
  ZoString report;
  ASSERT_EQ(search().explain(L"a#1\\%2e%2e\\100%.dwg", report), 0);
  EXPECT_TRUE(report.view().ends_with(
      root + L"a%231/%252e%252e/100%25.dwg: not in the cache; would be asked for\n"));
  ASSERT_EQ(search().explain(L"part.dwg", report), 0);
  EXPECT_TRUE(report.view().ends_with(root + L"part.dwg: not in the cache; would be asked for\n"));
  EXPECT_EQ(server.ask("count"), "0");

  ZoFound what;
  ASSERT_EQ(search().find(L"Part.dwg", what), ZoResult::refused) << "servers know upper case";
  ASSERT_EQ(search().find(L"part.dwg", what), 0);
  EXPECT_EQ(what.place, ZoFound::kDownload);
  EXPECT_EQ(what.module, ZoString(L"m"));
  EXPECT_TRUE(what.name.isURL());
  ZoFile file;
  char bytes[32];
  ASSERT_EQ(search().open(url, file), 0);
  EXPECT_EQ(std::string(bytes, file.read(bytes, sizeof bytes)), "from the server");
  ASSERT_EQ(file.close(), 0);
  ASSERT_EQ(search().toDisk(url, disk), 0);
  EXPECT_TRUE(disk.view().starts_with(path(L"cache").wstring()));
  EXPECT_EQ(search().open(url, file, ZoFile::kReadWrite), ZoResult::refused);
  ASSERT_EQ(search().setCache(path(L"cache"), 1 << 20, 0), 0);
  server.ask("down");
  EXPECT_EQ(search().toDisk(url, disk), ZoResult::stale);
  EXPECT_EQ(search().open(url, file), ZoResult::stale);
  EXPECT_TRUE(file.isOpen());
  ASSERT_EQ(file.close(), 0);
  ASSERT_EQ(search().setCache(L"", 0, 0), 0);
  EXPECT_EQ(search().toDisk(url, disk), ZoResult::invalid);
}

// Notifications of a whole tree leave new folders out, and what is told comes late.
TEST_F(FileSearchTest, KnowsOfNewFoldersBelowAndNeverGivesWhatHasGone) {
  put(L"t\\a\\e.txt");
  put(L"u\\e.txt");
  ASSERT_EQ(addPath(L"t", 0, true), 0);
  ASSERT_EQ(addPath(L"u"), 0);
  EXPECT_EQ(foundAtLast(L"e.txt"), L"t\\a\\e.txt");
  for (int i = 0; i < 10; ++i) {
    const std::wstring name = L"g" + std::to_wstring(i) + L".txt";
    const std::wstring file = L"t\\a\\s" + std::to_wstring(i) + L"\\" + name;
    std::filesystem::create_directories(path(file).parent_path());
    EXPECT_EQ(found(name), L"-");
    put(file);
    Sleep(50);
    EXPECT_EQ(found(name), file);
    for (const wchar_t* gone : {L"t\\a\\e.txt", L"u\\e.txt"}) {
      EXPECT_EQ(foundAtLast(L"e.txt"), gone);
      std::filesystem::remove(path(gone));
      EXPECT_NE(found(L"e.txt"), gone);
    }
    for (const wchar_t* again : {L"t\\a\\e.txt", L"u\\e.txt"}) put(again);
    Sleep(50);
  }
}

// By another name a library changes without its folder being told of it.
TEST_F(FileSearchTest, KnowsAtOnceWhatThisProcessChangesInALibrary) {
  makeLibrary(L"p\\b.lib", {L"old"});
  makeLibrary(L"low.lib", {L"old"});
  std::filesystem::create_hard_link(path(L"p\\b.lib"), path(L"same.lib"));
  ASSERT_EQ(search().addLibrary(path(L"p\\b.lib"), L"m"), 0);
  ASSERT_EQ(search().addLibrary(path(L"low.lib"), L"m", -1), 0);
  const auto all = [&] { return found(L"old") + L' ' + found(L"new") + L' ' + found(L"newer"); };
  ZoLibrary library;
  ASSERT_EQ(library.open(path(L"same.lib"), ZoFile::kReadWrite), 0);
  EXPECT_EQ(all(), L"p\\b.lib|old - -");
  ASSERT_EQ(library.deleteFile(L"old"), 0);
  EXPECT_EQ(all(), L"low.lib|old - -");
  ASSERT_EQ(library.addFile(path(L"member"), L"new"), 0);
  EXPECT_EQ(all(), L"low.lib|old p\\b.lib|new -");
  ASSERT_EQ(library.renameFile(L"new", L"newer"), 0);
  EXPECT_EQ(all(), L"low.lib|old - p\\b.lib|newer");
  ASSERT_EQ(library.recoverFile(L"old"), 0);
  EXPECT_EQ(all(), L"p\\b.lib|old - p\\b.lib|newer");
  ASSERT_EQ(library.open(path(L"same.lib"), ZoFile::kReadWrite, ZoFile::kCreateAlways), 0);
  EXPECT_EQ(all(), L"low.lib|old - -");
}

TEST_F(FileSearchTest, NoticesWhatOthersDoToALibrary) {
  makeLibrary(L"p\\b.lib", {L"m"});
  makeLibrary(L"low.lib", {L"m"});
  makeLibrary(L"empty.lib", {L"x"});
  std::filesystem::create_hard_link(path(L"p\\b.lib"), path(L"same.lib"));
  std::filesystem::copy_file(path(L"p\\b.lib"), path(L"before.lib"));
  ASSERT_EQ(search().addLibrary(path(L"p\\b.lib"), L"m"), 0);
  ASSERT_EQ(search().addLibrary(path(L"low.lib"), L"m", -1), 0);
  const auto overwrite = [&](const wchar_t* by) {
    std::ofstream(path(L"same.lib"), std::ios::binary)
        << std::ifstream(path(by), std::ios::binary).rdbuf();
  };
  const auto await = [&](const wchar_t* expected) {
    while (found(L"m") != expected) Sleep(20);
  };
  // Before anybody notices, what is opened is looked for once more.
  ZoFile file;
  ZoFileName disk;
  await(L"p\\b.lib|m");
  overwrite(L"empty.lib");
  EXPECT_EQ(search().open(L"m", file), 0);
  EXPECT_EQ(file.close(), 0);
  overwrite(L"before.lib");
  await(L"p\\b.lib|m");
  overwrite(L"empty.lib");
  ASSERT_EQ(search().toDisk(L"m", disk), 0);
  std::filesystem::remove_all(std::filesystem::path(disk.fullName()).parent_path());
  EXPECT_EQ(found(L"m"), L"low.lib|m");

  overwrite(L"before.lib");
  await(L"p\\b.lib|m");
  overwrite(L"empty.lib");
  await(L"low.lib|m");
  std::filesystem::rename(path(L"before.lib"), path(L"p\\b.lib"));
  await(L"p\\b.lib|m");
  std::filesystem::remove(path(L"p\\b.lib"));
  await(L"low.lib|m");
}

TEST_F(FileSearchTest, FollowsALinkToALibrary) {
  makeLibrary(L"x\\one.lib", {L"m1"});
  makeLibrary(L"x\\two.lib", {L"m2"});
  if (!std::filesystem::exists(kShell)) GTEST_SKIP() << "there is no system below";
  ASSERT_TRUE(runBelow(folder_.path(), L"ln -s x/one.lib p.lib"));
  ASSERT_EQ(search().addLibrary(path(L"p.lib"), L"m"), 0);
  EXPECT_EQ(found(L"m1"), L"p.lib|m1");
  makeLibrary(L"x\\one.lib", {L"m3"});
  EXPECT_EQ(found(L"m3"), L"p.lib|m3");
  ASSERT_TRUE(runBelow(folder_.path(), L"ln -sf x/two.lib p.lib"));
  while (found(L"m2") == L"-") Sleep(20);
  EXPECT_EQ(found(L"m1") + found(L"m3"), L"--");
  EXPECT_EQ(found(L"m2"), L"p.lib|m2");
  ASSERT_TRUE(runBelow(folder_.path(), L"rm p.lib"));  // the platform would follow it
}

// The search against a plain loop over the places, while files and folders come and go.
TEST_F(FileSearchTest, KnowsOfEveryChange) {
  const Names places{L"p0", L"p1", L"p2", L"p3"};
  std::mt19937 random(11);
  const auto any = [&](std::size_t n) { return random() % n; };
  for (const std::wstring& place : places) std::filesystem::create_directories(path(place));
  put(L"file");
  for (std::size_t i = 0; i < places.size(); ++i)
    ASSERT_EQ(addPath(places[i].c_str(), 0, i == 3), 0);
  makeLibrary(L"b.lib", {L"n9"});
  ASSERT_EQ(search().addLibrary(path(L"b.lib"), L"m"), 0);
  std::set<std::wstring> members{L"n9"};
  const auto expected = [&](const std::wstring& name) -> std::wstring {
    for (std::size_t i = 0; i < 3; ++i)
      if (std::filesystem::is_regular_file(path(places[i] + L"\\" + name)))
        return places[i] + L"\\" + name;
    for (const wchar_t* below : {L"", L"s0\\", L"s1\\"})
      if (std::filesystem::is_regular_file(path(L"p3\\" + (below + name))))
        return L"p3\\" + (below + name);
    return members.contains(name) ? L"b.lib|" + name : L"-";
  };
#ifdef ZO_GUARDED
  constexpr int kRounds = 300;
#else
  constexpr int kRounds = 1500;
#endif
  for (int round = 0; round < kRounds; ++round) {
    const std::wstring sub = any(4) ? L"" : L"s" + std::to_wstring(any(2)) + L"\\";
    const std::wstring file = places[any(4)] + L"\\" + sub + L"n" + std::to_wstring(any(10));
    std::error_code ignored;
    switch (any(6)) {
      case 0:
        std::filesystem::create_directories(path(file).parent_path(), ignored);
        std::filesystem::copy_file(path(L"file"), path(file), ignored);
        break;
      case 1:
        std::filesystem::remove(path(file), ignored);
        break;
      case 2:
        if (any(5) == 0) std::filesystem::remove_all(path(file).parent_path(), ignored);
        std::filesystem::create_directories(path(file).parent_path(), ignored);
        break;
      case 3:
        if (any(5) == 0) {
          ZoLibrary library;
          const std::wstring member = L"n" + std::to_wstring(any(12));
          ASSERT_EQ(library.open(path(L"b.lib"), ZoFile::kReadWrite), 0);
          const bool isThere = members.erase(member) > 0;
          if (!isThere) members.insert(member);
          ASSERT_EQ(isThere ? library.deleteFile(ZoFileName(member))
                            : library.addFile(path(L"file"), ZoFileName(member)),
                    0);
        }
        break;
      default:
        break;
    }
    for (int asks = 0; asks < 6; ++asks) {
      const std::wstring name = (any(3) ? L"n" : L"s0\\n") + std::to_wstring(any(12));
      ASSERT_EQ(found(name), expected(name)) << round << " " << name;
    }
  }
}

// The watch of the folder before stays with that.
TEST_F(FileSearchTest, NoticesAPlaceThatWasExchanged) {
  put(L"t\\sub\\a.txt");
  put(L"t\\a.txt");
  put(L"u\\a.txt");
  makeLibrary(L"u\\b.lib", {L"m1"});
  ASSERT_EQ(addPath(L"t", 0, true) + addPath(L"u"), 0);
  ASSERT_EQ(search().addLibrary(path(L"u\\b.lib"), L"m"), 0);
  for (const wchar_t* name : {L"a.txt", L"m1"}) EXPECT_NE(foundAtLast(name), L"-");
  for (const wchar_t* place : {L"t", L"u"})
    std::filesystem::rename(path(place), path(place + std::wstring(L"_away")));
  put(L"t\\sub\\new1.txt");
  put(L"u\\new2.txt");
  makeLibrary(L"u\\b.lib", {L"m2"});
  for (const wchar_t* name : {L"new1.txt", L"new2.txt", L"m2"})
    while (found(name) == L"-") Sleep(20);
  EXPECT_EQ(found(L"a.txt") + found(L"m1"), L"--");
}

TEST_F(FileSearchTest, AnInstalledSearchHasTheRestFromFind) {
  put(L"a.txt");
  struct Own : ZoFileSearch {
    std::wstring file;
    int addPath(const ZoFileName&, const wchar_t*) override { return 0; }
    int find(const ZoFileName& name, ZoFileName& found) override {
      if (name != L"a") return ZoResult::refused;
      found = file;
      return 0;
    }
  };
  Own own;
  own.file = path(L"a.txt").wstring();
  ZoFileSearch& base = own;
  ZoFound what;
  ZoFile file;
  ZoFileName disk;
  EXPECT_EQ(base.find(L"a", what), 0);
  EXPECT_EQ(what.place, ZoFound::kAsNamed);
  EXPECT_EQ(base.open(L"a", file), 0);
  EXPECT_EQ(base.toDisk(L"a", disk), 0);
  EXPECT_EQ(base.addPath(L"x", L"m", 0), 0);
  EXPECT_EQ(base.addPath(L"x", L"m", 1), ZoResult::refused);
  EXPECT_FALSE(base.findAll(L"*").isValid());
  EXPECT_EQ(base.open(L"b", file), ZoResult::refused);
}

TEST_F(FileSearchTest, ManyThreadsFindWhileAnotherChangesThePlaces) {
  put(L"p\\a.txt");
  put(L"q\\b.txt");
  ASSERT_EQ(addPath(L"p"), 0);
  std::atomic<int> wrong = 0, done = 0;
  std::vector<std::thread> threads;
  const std::wstring q = path(L"q").wstring();
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        ZoFileName name;
        if (search().find(L"a.txt", name) != 0 || search().find(L"none", name) == 0) ++wrong;
      }
      ++done;
    });
  for (int i = 0; i < 50 || done < 4; ++i) {
    EXPECT_EQ(search().addPath(ZoFileName(q), L"q", i % 3), 0);
    search().poolRelease(L"q");
    i % 2 ? put(L"p\\c.txt") : static_cast<void>(std::filesystem::remove(path(L"p\\c.txt")));
    if (search().refresh() != 0) ++wrong;
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, 0);
}

// More places than the platform waits for at once; and damaged libraries among them.
TEST_F(FileSearchTest, TakesHundredsOfPlacesAndDamagedOnes) {
  for (int i = 0; i < 130; ++i) {
    const std::wstring name = L"p" + std::to_wstring(i);
    put(name + L"\\f" + std::to_wstring(i));
    ASSERT_EQ(addPath(name.c_str()), 0);
  }
  makeLibrary(L"b.lib", {L"m1", L"m2"});
  ASSERT_EQ(search().addLibrary(path(L"b.lib"), L"m"), 0);
  EXPECT_EQ(found(L"m2"), L"b.lib|m2");
  for (int i = 0; i < 12; ++i) EXPECT_EQ(found(L"f129"), L"p129\\f129");
  put(L"p5\\f129");
  EXPECT_EQ(found(L"f129"), L"p5\\f129");
  put(L"p77\\new");
  EXPECT_EQ(found(L"new"), L"p77\\new");
  std::ofstream(path(L"b.lib")) << "no library at all";
  while (found(L"m2") != L"-") Sleep(20);
  std::filesystem::remove(path(L"b.lib"));
  EXPECT_EQ(found(L"m2"), L"-");
  makeLibrary(L"b.lib", {L"m2"});
  EXPECT_EQ(found(L"m2"), L"b.lib|m2");
}

}  // namespace
