#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sys/wait.h>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "model/event_parts.h"
#include "model/events.h"
#include "tests/support/feed_server.h"
#include "tests/support/helper_process.h"
#include "tests/support/scoped_env.h"

namespace {

// New York is local; the events come from Tokyo (a zone the file defines), Los Angeles and
// Berlin (the system's zones) and UTC. Summer time starts in New York on 2026-03-08.
const char kCalendar[] =
	"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//tevra tests//EN\r\n"
	"BEGIN:VTIMEZONE\r\nTZID:Tokyo\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
	"TZOFFSETFROM:+0900\r\nTZOFFSETTO:+0900\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
	"BEGIN:VEVENT\r\nUID:trip\r\nDTSTART;VALUE=DATE:20260302\r\nDTEND;VALUE=DATE:20260305\r\n"
	"SUMMARY:Holiday trip\r\nEND:VEVENT\r\n"
	"BEGIN:VEVENT\r\nUID:call\r\nDTSTART;TZID=Tokyo:20260310T080000\r\n"
	"DTEND;TZID=Tokyo:20260310T090000\r\nSUMMARY:Tokyo call\r\nEND:VEVENT\r\n"
	"BEGIN:VEVENT\r\nUID:show\r\nDTSTART;TZID=America/Los_Angeles:20260310T223000\r\n"
	"DTEND;TZID=America/Los_Angeles:20260310T233000\r\nSUMMARY:Late show\r\nEND:VEVENT\r\n"
	"BEGIN:VEVENT\r\nUID:flight\r\nDTSTART:20260320T220000Z\r\nDTEND:20260322T020000Z\r\n"
	"SUMMARY:Flight\r\nEND:VEVENT\r\n"
	"BEGIN:VEVENT\r\nUID:birthday\r\nDTSTART;VALUE=DATE:19900314\r\nRRULE:FREQ=YEARLY\r\n"
	"SUMMARY:Birthday\r\nEND:VEVENT\r\n"
	"BEGIN:VEVENT\r\nUID:standup\r\nDTSTART;TZID=Europe/Berlin:20260105T090000\r\n"
	"DURATION:PT15M\r\nRRULE:FREQ=WEEKLY;BYDAY=MO\r\n"
	"EXDATE;TZID=Europe/Berlin:20260316T090000\r\nRDATE;TZID=Europe/Berlin:20260318T090000\r\n"
	"SUMMARY:Standup\r\nEND:VEVENT\r\n"
	"BEGIN:VEVENT\r\nUID:standup\r\nRECURRENCE-ID;TZID=Europe/Berlin:20260323T090000\r\n"
	"DTSTART;TZID=Europe/Berlin:20260324T090000\r\nDURATION:PT15M\r\n"
	"SUMMARY:Standup moved\r\nEND:VEVENT\r\n"
	"BEGIN:VEVENT\r\nUID:party\r\nDTSTART;VALUE=DATE:20260325\r\nSTATUS:CANCELLED\r\n"
	"SUMMARY:Party\r\nEND:VEVENT\r\n"
	"END:VCALENDAR\r\n";

const char kFeed[] = "BEGIN:VCALENDAR\nVERSION:2.0\nBEGIN:VEVENT\nUID:feed\n"
	"DTSTART;VALUE=DATE:20260312\nSUMMARY:Feed event\nEND:VEVENT\nEND:VCALENDAR\n";

std::string march(int day)
{
	std::string joined;
	for (const std::string& summary : event_summaries(2026, 3, day))
		joined += (joined.empty() ? "" : "|") + summary;
	EXPECT_EQ(has_event(2026, 3, day), !joined.empty()) << "March " << day;
	return joined;
}

// The days of a month with events, as "1,2,4".
std::string days_of(int year, int month)
{
	std::string days;
	for (int day = 1; day <= 31; day++) {
		if (has_event(year, month, day))
			days += (days.empty() ? "" : ",") + std::to_string(day);
	}
	return days;
}

int lines(const std::string& text)
{
	return (int)std::count(text.begin(), text.end(), '\n');
}

class events : public testing::Test {
protected:
	void SetUp() override
	{
		char pattern[] = "/tmp/tevra-events-XXXXXX";
		fFolder = mkdtemp(pattern);
		fZone.emplace("TZ", "America/New_York");
		tzset();
		fCache.emplace("XDG_CACHE_HOME", fFolder + "/cache");
		fFetch = event_fetch;
		fJudged = event_judged_address;
		event_sources.clear();
	}

	void TearDown() override
	{
		event_fetch = fFetch;
		event_judged_address = fJudged;
		event_sources.clear();
		load_events();
		std::filesystem::remove_all(fFolder);
		fZone.reset();
		fCache.reset();
		tzset();
	}

	std::string Write(const std::string& name, const std::string& text)
	{
		std::string path = fFolder + "/" + name;
		std::ofstream(path) << text;
		return path;
	}

	// Loads the sources and gives what they wrote on standard error.
	std::string Load(std::vector<std::string> sources)
	{
		event_sources = sources;
		testing::internal::CaptureStderr();
		load_events();
		prepare_events(2026, 1, 1, 2026, 12, 31);
		prepare_events(2026, 3, 1, 2026, 3, 31);
		return testing::internal::GetCapturedStderr();
	}

	std::string fFolder;
	// The zone and the cache folder are the case's own, the process's put back after it.
	std::optional<scoped_env> fZone;
	std::optional<scoped_env> fCache;
	event_fetch_function fFetch;
	event_address_function fJudged;
};

TEST_F(events, EachKindFallsOnItsLocalDates)
{
	EXPECT_EQ(Load({Write("mine.ics", kCalendar)}), "");
	const struct {
		int day;
		const char* summaries;
	} rows[] = {
		{1, ""}, {2, "Holiday trip|Standup"}, {3, "Holiday trip"}, {4, "Holiday trip"}, {5, ""},
		// Tokyo's morning is New York's evening before; Los Angeles' night New York's next day.
		{9, "Standup|Tokyo call"}, {10, ""}, {11, "Late show"},
		{14, "Birthday"}, {16, ""}, {18, "Standup"},
		{20, "Flight"}, {21, "Flight"}, {22, ""},
		{23, ""}, {24, "Standup moved"}, {25, ""}, {30, "Standup"},
	};
	for (const auto& row : rows)
		EXPECT_EQ(march(row.day), row.summaries) << "March " << row.day;
	// Outside the prepared month, the year's date is prepared when asked.
	EXPECT_EQ(event_summaries(2031, 3, 14), std::vector<std::string>{"Birthday"});
}

TEST_F(events, UnreadableSourceCostsOneLineAndNothingElse)
{
	const struct {
		const char* name;
		const char* text;
	} rows[] = {
		{"garbage.ics", "this is no calendar\n"},
		{"cut.ics", "BEGIN:VCALENDAR\nBEGIN:VEVENT\nDTSTART;VALUE=DATE:20260306\n"
			"SUMMARY:Ghost\nEND:VEVENT\n"},
		{"missing.ics", nullptr},
	};
	std::string good = Write("good.ics", kCalendar);
	for (const auto& row : rows) {
		std::string bad = row.text != nullptr ? Write(row.name, row.text)
			: fFolder + "/" + row.name;
		std::string errors = Load({bad, good});
		EXPECT_EQ(lines(errors), 1) << errors;
		EXPECT_EQ(errors.rfind("tevra: events: " + bad + ": ", 0), 0u) << errors;
		EXPECT_EQ(march(6), "") << row.name;
		EXPECT_EQ(march(14), "Birthday") << row.name;
	}
}

// Sources written to harm: each costs one line naming it, and the good source beside it is
// drawn. Under the sanitizers a deep nest would overflow the stack and a runaway rule exhaust
// memory; time is left to the benchmark.
TEST_F(events, HostileSourceCostsOneLine)
{
	std::string nest = "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART;VALUE=DATE:20260306\r\n";
	for (int i = 0; i < 300000; i++)
		nest += "BEGIN:VALARM\r\n";
	for (int i = 0; i < 300000; i++)
		nest += "END:VALARM\r\n";
	std::string secondly = "BEGIN:VCALENDAR\r\n";
	for (int i = 0; i < 100; i++) {
		secondly += "BEGIN:VEVENT\r\nUID:" + std::to_string(i) + "\r\nDTSTART:20200101T000000Z"
			"\r\nRRULE:FREQ=SECONDLY;COUNT=2000000000\r\nEND:VEVENT\r\n";
	}
	const struct {
		const char* name;
		std::string text;
		const char* said;
		bool everyDay;
	} rows[] = {
		{"nest", nest + "END:VEVENT\r\nEND:VCALENDAR\r\n", "nest deeper than 64", false},
		{"forever", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART;VALUE=DATE:00010101\r\n"
			"DTEND;VALUE=DATE:99991231\r\nRRULE:FREQ=DAILY\r\nSUMMARY:Always\r\nEND:VEVENT\r\n"
			"END:VCALENDAR\r\n", "too many occurrences", true},
		{"zone", "BEGIN:VCALENDAR\r\nBEGIN:VTIMEZONE\r\nTZID:Busy\r\nBEGIN:STANDARD\r\n"
			"DTSTART:19700101T000000\r\nRRULE:FREQ=MINUTELY\r\nTZOFFSETFROM:+0100\r\n"
			"TZOFFSETTO:+0000\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\nBEGIN:VEVENT\r\n"
			"DTSTART;TZID=Busy:20260306T100000\r\nSUMMARY:Zoned\r\nEND:VEVENT\r\n"
			"END:VCALENDAR\r\n", "more often than daily", false},
		{"secondly", secondly + "END:VCALENDAR\r\n", "too many occurrences", false},
	};
	std::string good = Write("good.ics", kCalendar);
	for (const auto& row : rows) {
		std::string bad = Write(std::string(row.name) + ".ics", row.text);
		std::string errors = Load({bad, good});
		EXPECT_EQ(lines(errors), 1) << errors;
		EXPECT_EQ(errors.rfind("tevra: events: " + bad + ": ", 0), 0u) << errors;
		EXPECT_NE(errors.find(row.said), std::string::npos) << errors;
		EXPECT_NE(march(14).find("Birthday"), std::string::npos) << row.name;
		EXPECT_EQ(has_event(2026, 3, 1), row.everyDay) << row.name;
	}
}

// A feed's address in messages keeps no part that may carry its secret.
TEST_F(events, AddressesShowSchemeHostAndLastSegment)
{
	const struct {
		const char* address;
		const char* shown;
	} rows[] = {
		{"http://alice:S3cr3tPW@host/cal/7/x.ics?token=abc", "http://host/…/x.ics"},
		{"https://calendar.example/ical/me%40example/private-0123/basic.ics",
			"https://calendar.example/…/basic.ics"},
		{"https://host/feed.ics?token=abc#part", "https://host/feed.ics"},
		{"webcal://user@host:8443/a/b/", "webcal://host:8443/…/b"},
		{"https://host?key=1", "https://host"},
		{"/home/me/family.ics", "/home/me/family.ics"},
	};
	for (const auto& row : rows)
		EXPECT_EQ(shown_address(row.address), row.shown);
}

// A second list of sources keeps its own days beside the design's events.
// The design's holidays are such a list, read together with its events.
TEST_F(events, BooksKeepTheirOwnDays)
{
	holiday_sources = {Write("feed.ics", kFeed)};
	EXPECT_EQ(Load({Write("mine.ics", kCalendar)}), "");
	EXPECT_EQ(march(12), "");
	EXPECT_EQ(book_event_summaries(kHolidaysBook, 2026, 3, 12),
		std::vector<std::string>{"Feed event"});
	EXPECT_FALSE(book_has_event(kHolidaysBook, 2026, 3, 14));
	holiday_sources.clear();
	load_events();
	EXPECT_FALSE(book_has_event(kHolidaysBook, 2026, 3, 12));
}

TEST_F(events, FeedFallsBackOnItsLastGoodCopy)
{
	feed_server server(kFeed);
	event_fetch_timeout_ms = 300;
	const struct {
		const char* path;
		feed_server::answer answer;
		const char* shown;
		int lines;
	} steps[] = {
		{"/feed.ics", feed_server::kGood, "Feed event", 0},
		{"/feed.ics", feed_server::kFail, "Feed event", 1},
		{"/feed.ics", feed_server::kStall, "Feed event", 1},
		{"/other.ics", feed_server::kFail, "", 1},
	};
	for (const auto& step : steps) {
		server.fAnswer = step.answer;
		std::string errors = Load({server.Url(step.path)});
		EXPECT_EQ(march(12), step.shown) << step.path << " " << step.answer;
		EXPECT_EQ(lines(errors), step.lines) << errors;
		if (step.lines > 0) {
			EXPECT_EQ(errors.rfind("tevra: events: " + server.Url(step.path) + ": ", 0), 0u)
				<< errors;
		}
	}
	event_fetch_timeout_ms = 5000;
}

std::string g_asked;

void answer_feed(const std::vector<std::string>& urls, int, std::vector<std::string>* bodies,
	std::vector<std::string>*)
{
	g_asked = urls.at(0);
	bodies->at(0) = kFeed;
}

// A source over the size limit says so, whether a feed tells its length or not, or a file.
TEST_F(events, TooLargeSourceSaysSo)
{
	feed_server server(kFeed);
	std::string file = Write("huge.ics", "");
	std::filesystem::resize_file(file, 64 * 1024 * 1024 + 1);
	const struct {
		feed_server::answer answer;
		std::string source;
		const char* said;
	} rows[] = {
		{feed_server::kHuge, server.Url("/huge.ics"), "the answer is larger than 64 MB"},
		{feed_server::kHugeUnsaid, server.Url("/huge.ics"), "the answer is larger than 64 MB"},
		{feed_server::kGood, file, "the file is larger than 64 MB"},
	};
	std::string good = Write("good.ics", kCalendar);
	for (const auto& row : rows) {
		server.fAnswer = row.answer;
		std::string errors = Load({row.source, good});
		EXPECT_EQ(errors, "tevra: events: " + row.source + ": " + row.said
			+ "; its events are left out\n");
		EXPECT_EQ(march(14), "Birthday");
	}
}

TEST_F(events, WebcalIsFetchedAsHttps)
{
	event_fetch = answer_feed;
	EXPECT_EQ(Load({"webcal://calendar.example/u/7/basic.ics"}), "");
	EXPECT_EQ(g_asked, "https://calendar.example/u/7/basic.ics");
	EXPECT_EQ(march(12), "Feed event");
}


// The cache: a copy that a stopped writer left is removed by the next write, a cache that
// cannot be written says so, and without a home there is none, the feed still fetched.
TEST_F(events, CacheLeavesNothingBehind)
{
	feed_server server(kFeed);
	std::string cache = fFolder + "/cache/tevra/events";
	std::filesystem::create_directories(cache);
	pid_t child = fork();
	if (child == 0)
		_exit(0);
	waitpid(child, nullptr, 0);
	Write("cache/tevra/events/0123456789abcdef.ics.tmp-" + std::to_string(child), "half");
	Write("cache/tevra/events/0123456789abcdef.ics.Ab12Cd", "half, from an older build");
	std::filesystem::last_write_time(cache + "/0123456789abcdef.ics.Ab12Cd",
		std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
	EXPECT_EQ(Load({server.Url("/feed.ics")}), "");
	int kept = 0;
	for (const auto& item : std::filesystem::directory_iterator(cache))
		kept += item.path().extension() == ".ics" ? 1 : 100;
	EXPECT_EQ(kept, 1);

	setenv("XDG_CACHE_HOME", Write("file", "").c_str(), 1);
	std::string errors = Load({server.Url("/feed.ics")});
	EXPECT_EQ(lines(errors), 1) << errors;
	EXPECT_NE(errors.find(": its copy cannot be kept in " + fFolder + "/file/tevra/events: "),
		std::string::npos) << errors;

	std::string home = getenv("HOME");
	unsetenv("HOME");
	unsetenv("XDG_CACHE_HOME");
	EXPECT_EQ(Load({server.Url("/feed.ics")}), "");
	EXPECT_EQ(march(12), "Feed event");
	server.fAnswer = feed_server::kFail;
	EXPECT_NE(Load({server.Url("/feed.ics")}).find("its events are left out"), std::string::npos);
	setenv("HOME", home.c_str(), 1);
}

// Feeds are asked at once: each server here answers only after the other was asked, which
// feeds fetched one after another would never see.
TEST_F(events, FeedsAreFetchedTogether)
{
	feed_server first(kFeed), second(kFeed);
	first.fOther = &second;
	second.fOther = &first;
	first.fAnswer = feed_server::kAfterOther;
	second.fAnswer = feed_server::kAfterOther;
	event_fetch_timeout_ms = 2000;
	EXPECT_EQ(Load({first.Url("/feed.ics"), second.Url("/feed.ics")}), "");
	EXPECT_EQ(march(12), "Feed event|Feed event");
	event_fetch_timeout_ms = 5000;
}

std::mutex g_arrivedLock;
std::condition_variable g_arrivedWake;
bool g_arrived = false;

void note_arrival()
{
	std::lock_guard<std::mutex> hold(g_arrivedLock);
	g_arrived = true;
	g_arrivedWake.notify_all();
}

// Config mode has files at once and feeds when they arrive: this server answers only after
// the call has returned.
TEST_F(events, FeedsArriveInTheBackground)
{
	feed_server server(kFeed), gate(kFeed);
	server.fOther = &gate;
	server.fAnswer = feed_server::kAfterOther;
	event_sources = {Write("mine.ics", kCalendar), server.Url("/feed.ics")};
	g_arrived = false;
	load_events_in_background(note_arrival);
	EXPECT_EQ(march(14), "Birthday");
	EXPECT_EQ(march(12), "");
	gate.fRequests++;
	std::unique_lock<std::mutex> hold(g_arrivedLock);
	EXPECT_TRUE(g_arrivedWake.wait_for(hold, std::chrono::seconds(20), [] { return g_arrived; }));
	EXPECT_TRUE(take_arrived_events());
	EXPECT_EQ(march(12), "Feed event");
	EXPECT_FALSE(take_arrived_events());
}

// An https feed stays on https: a redirect to plain http is refused, one to https is followed.
// The server is openssl's, over a certificate made here and trusted through the fetch's seam.
TEST_F(events, HttpsIsNotRedirectedToHttp)
{
	feed_server plain(kFeed);
	std::string tls = fFolder + "/tls";
	std::filesystem::create_directory(tls);
	ASSERT_EQ(std::system(("openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1"
		" -addext subjectAltName=IP:127.0.0.1 -keyout " + tls + "/key.pem -out " + tls
		+ "/cert.pem 2>/dev/null").c_str()), 0);
	// It serves each path's file, a whole answer, from its folder; its first line names its
	// port (without ephemeral DH it says nothing before).
	helper_process server({"sh", "-c", "cd " + tls + " && exec openssl s_server -HTTP -accept 0"
		" -cert cert.pem -key key.pem -no_dhe"});
	std::string port = server.first_line().substr(server.first_line().rfind(':') + 1);
	ASSERT_FALSE(port.empty()) << server.first_line();
	auto moved = [](const std::string& to) {
		return "HTTP/1.1 302 Found\r\nLocation: " + to
			+ "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
	};
	std::string secure = "https://127.0.0.1:" + port;
	Write("tls/to-http", moved(plain.Url("/feed.ics")));
	Write("tls/to-https", moved(secure + "/feed.ics"));
	Write("tls/feed.ics", "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(strlen(kFeed))
		+ "\r\nConnection: close\r\n\r\n" + kFeed);
	event_fetch_certificates = tls + "/cert.pem";
	const struct {
		const char* path;
		const char* shown;
		const char* said;
	} rows[] = {
		{"/to-http", "", "a redirect to another protocol than https was refused"},
		{"/to-https", "Feed event", nullptr},
	};
	for (const auto& row : rows) {
		std::string errors = Load({secure + row.path});
		EXPECT_EQ(march(12), row.shown) << row.path;
		if (row.said != nullptr)
			EXPECT_NE(errors.find(row.said), std::string::npos) << errors;
		else
			EXPECT_EQ(errors, "");
	}
	EXPECT_EQ(plain.fRequests, 0);
	event_fetch_certificates.clear();
}

// A fetch under way when the design changes, or when config mode ends, never arrives: it
// gives up at once, without a word, so nothing is told after. The fetch may take longer than
// the server stalls, so only a fetch that gave up closes the connection first. A feed of the
// design that replaced it is fetched and speaks as ever.
TEST_F(events, FeedsUnderWayAreDroppedWhenReplacedOrEnded)
{
	enum { kNothing, kFile, kFailingFeed };
	const struct {
		const char* name;
		int replacement;
		bool ended;
		const char* shown;
	} rows[] = {
		{"replaced_by_a_file", kFile, true, "Birthday"},
		{"replaced_gives_up_at_once", kFile, false, "Birthday"},
		{"replaced_by_a_failing_feed_that_alone_is_told", kFailingFeed, false, ""},
		{"ended", kNothing, true, ""},
	};
	int timeout = event_fetch_timeout_ms;
	event_fetch_timeout_ms = 60000;
	for (const auto& row : rows) {
		feed_server server(kFeed), failing(kFeed);
		failing.fAnswer = feed_server::kFail;
		testing::internal::CaptureStderr();
		server.fAnswer = feed_server::kStall;
		event_sources = {server.Url("/feed.ics")};
		g_arrived = false;
		load_events_in_background(note_arrival);
		for (int wait = 0; wait < 200 && server.fRequests == 0; wait++)
			std::this_thread::sleep_for(std::chrono::milliseconds(10));
		ASSERT_EQ(server.fRequests, 1) << row.name;
		if (row.replacement != kNothing) {
			event_sources = {row.replacement == kFile ? Write("mine.ics", kCalendar)
				: failing.Url("/feed.ics")};
			load_events_in_background(note_arrival);
		}
		if (row.ended)
			end_event_loads();
		for (int wait = 0; wait < 200 && server.fHungUp == 0; wait++)
			std::this_thread::sleep_for(std::chrono::milliseconds(10));
		EXPECT_EQ(server.fHungUp, 1) << row.name;
		bool told = row.replacement == kFailingFeed;
		{
			std::unique_lock<std::mutex> hold(g_arrivedLock);
			g_arrivedWake.wait_for(hold, std::chrono::seconds(told ? 20 : 0),
				[] { return g_arrived; });
			EXPECT_EQ(g_arrived, told) << row.name;
		}
		end_event_loads();
		std::string said = testing::internal::GetCapturedStderr();
		if (told) {
			EXPECT_EQ(lines(said), 1) << said;
			EXPECT_EQ(said.rfind("tevra: events: " + failing.Url("/feed.ics") + ": ", 0), 0u)
				<< said;
		} else {
			EXPECT_EQ(said, "") << row.name;
		}
		EXPECT_FALSE(take_arrived_events()) << row.name;
		EXPECT_EQ(march(14), row.shown) << row.name;
	}
	event_fetch_timeout_ms = timeout;
}

std::string g_elsewhere;

// Stands for a feed whose server is elsewhere: the first request's address is a public one.
std::string elsewhere(const std::string& url, const std::string& address)
{
	return url.find(g_elsewhere) != std::string::npos ? "203.0.113.7" : address;
}

// Redirects stop after five, and a feed elsewhere cannot send us to this machine; a failing
// feed's line shows no secret of its address.
TEST_F(events, RedirectsAreBounded)
{
	feed_server server(kFeed);
	const struct {
		const char* path;
		bool fromElsewhere;
		const char* shown;
		const char* said;
	} rows[] = {
		{"/start?1", false, "Feed event", nullptr},
		{"/start?2", true, "", "a redirect to this machine's own address was refused"},
		{"/loop?3", false, "", "more than 5 redirects"},
	};
	for (const auto& row : rows) {
		g_elsewhere = row.fromElsewhere ? row.path : "no such address";
		event_judged_address = elsewhere;
		std::string url = server.Url(row.path);
		std::string errors = Load({url.insert(7, "alice:S3cr3t@")});
		EXPECT_EQ(march(12), row.shown) << row.path;
		EXPECT_EQ(lines(errors), row.said != nullptr ? 1 : 0) << errors;
		if (row.said != nullptr) {
			std::string path = row.path;
			EXPECT_EQ(errors, "tevra: events: " + server.Url(path.substr(0, path.find('?')).c_str())
				+ ": " + row.said + "; its events are left out\n");
		}
	}
}
}

// The days shapes that real feeds send fall on, as calendar programs show them: a table of
// small calendars, each with the viewer's zone and the month's days expected.
TEST_F(events, FeedShapesFallOnTheirDays)
{
	const char* berlinTo2020 = "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\nBEGIN:STANDARD\r\n"
		"DTSTART:20191027T030000\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\n"
		"BEGIN:DAYLIGHT\r\nDTSTART:20200329T020000\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\n"
		"END:DAYLIGHT\r\nEND:VTIMEZONE\r\n";
	const struct {
		const char* name;
		const char* zone;  // the viewer's
		std::string text;  // the calendar's lines between its BEGIN and END
		int year, month;
		const char* days;
		// The summaries of a day of March 2026 in the order of their start times, when given.
		int day = 0;
		const char* summaries = "";
	} rows[] = {
		// A six-day weekly event's last occurrence, April 28 to May 3, reaches into May.
		{"LastOccurrenceSpills", "America/New_York", "BEGIN:VEVENT\r\nUID:a\r\n"
			"DTSTART;VALUE=DATE:20260407\r\nDTEND;VALUE=DATE:20260413\r\n"
			"RRULE:FREQ=WEEKLY;UNTIL=20260428\r\nEND:VEVENT\r\n", 2026, 5, "1,2,3"},
		// Exchange's all-day series: a moved and an excluded instance written as London's
		// midnights stay dates wherever the viewer is.
		{"AllDayExceptionsAsMidnights", "Asia/Tokyo", "BEGIN:VEVENT\r\nUID:bins\r\n"
			"DTSTART;VALUE=DATE:20260402\r\nDTEND;VALUE=DATE:20260403\r\n"
			"RRULE:FREQ=WEEKLY;COUNT=5\r\nEXDATE;TZID=Europe/London:20260423T000000\r\n"
			"END:VEVENT\r\nBEGIN:VEVENT\r\nUID:bins\r\n"
			"RECURRENCE-ID;TZID=Europe/London:20260416T000000\r\nDTSTART;VALUE=DATE:20260417\r\n"
			"DTEND;VALUE=DATE:20260418\r\nEND:VEVENT\r\n", 2026, 4, "2,9,17,30"},
		{"AllDayExceptionsInNewYork", "America/New_York", "BEGIN:VEVENT\r\nUID:bins\r\n"
			"DTSTART;VALUE=DATE:20260402\r\nRRULE:FREQ=WEEKLY;COUNT=5\r\n"
			"EXDATE;TZID=Europe/London:20260423T000000\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nUID:bins\r\n"
			"RECURRENCE-ID;TZID=Europe/London:20260416T000000\r\nDTSTART;VALUE=DATE:20260417\r\n"
			"END:VEVENT\r\n", 2026, 4, "2,9,17,30"},
		// DTSTART, a Sunday, is the first of the four instances.
		{"StartCountsTowardCount", "America/New_York", "BEGIN:VEVENT\r\nUID:c\r\n"
			"DTSTART:20260301T100000\r\nRRULE:FREQ=WEEKLY;BYDAY=MO,WE;COUNT=4\r\nEND:VEVENT\r\n",
			2026, 3, "1,2,4,9"},
		{"StartAfterUntil", "America/New_York", "BEGIN:VEVENT\r\nUID:d\r\n"
			"DTSTART:20260310T100000\r\nRRULE:FREQ=DAILY;UNTIL=20260301T000000Z\r\nEND:VEVENT\r\n",
			2026, 3, "10"},
		// Outlook's zone names: Tokyo's morning is New York's evening before.
		{"WindowsZoneName", "America/New_York", "BEGIN:VEVENT\r\nUID:e\r\n"
			"DTSTART;TZID=Tokyo Standard Time:20260310T080000\r\nEND:VEVENT\r\n", 2026, 3, "9"},
		// The system's Berlin, not the file's, which stops changing in 2020: 01:30 in winter
		// is 00:30 in UTC.
		{"SystemZoneOverFilesOld", "UTC", std::string(berlinTo2020) + "BEGIN:VEVENT\r\nUID:f\r\n"
			"DTSTART;TZID=Europe/Berlin:20261215T013000\r\nEND:VEVENT\r\n", 2026, 12, "15"},
		{"FloatingTimesInTheFilesZone", "America/New_York", "X-WR-TIMEZONE:Asia/Tokyo\r\n"
			"BEGIN:VEVENT\r\nUID:g\r\nDTSTART:20260310T080000\r\nEND:VEVENT\r\n", 2026, 3, "9"},
		{"PeriodsLastTheirLength", "UTC", "BEGIN:VEVENT\r\nUID:h\r\nDTSTART:20260301T100000Z\r\n"
			"DTEND:20260301T110000Z\r\nRDATE;VALUE=PERIOD:20260310T100000Z/20260312T100000Z\r\n"
			"END:VEVENT\r\n", 2026, 3, "1,10,11,12"},
		// A day from midnight on the day summer time starts ends at the next midnight.
		{"DurationInCalendarDays", "Europe/Berlin", "BEGIN:VEVENT\r\nUID:i\r\n"
			"DTSTART;TZID=Europe/Berlin:20260329T000000\r\nDURATION:P1D\r\nEND:VEVENT\r\n",
			2026, 3, "29"},
		{"FoldedBeginAndLowerCaseT", "UTC", "BEG\r\n IN:VEVENT\r\nUID:j\r\nDTSTART:20260310t100000Z\r\n"
			"END:VEVENT\r\n", 2026, 3, "10"},
		// 02:30 on March 29 does not exist in Berlin: it is 03:30 there, 00:30 on Cape Verde,
		// where the other Sundays' 02:30 falls on the same date and April's on the day before.
		{"RecurringInSummerTimeGap", "Atlantic/Cape_Verde", "BEGIN:VEVENT\r\nUID:l\r\n"
			"DTSTART;TZID=Europe/Berlin:20260315T023000\r\nRRULE:FREQ=WEEKLY;COUNT=4\r\n"
			"END:VEVENT\r\n", 2026, 3, "15,22,29"},
		{"OneOffInSummerTimeGap", "Atlantic/Cape_Verde", "BEGIN:VEVENT\r\nUID:m\r\n"
			"DTSTART;TZID=Europe/Berlin:20260329T023000\r\nEND:VEVENT\r\n", 2026, 3, "29"},
		{"GapTimesShownAfterTheChange", "Europe/Berlin", "BEGIN:VEVENT\r\nUID:n\r\n"
			"DTSTART;TZID=Europe/Berlin:20260328T023000\r\nRRULE:FREQ=DAILY;COUNT=2\r\n"
			"SUMMARY:Daily 2:30\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nUID:o\r\n"
			"DTSTART;TZID=Europe/Berlin:20260329T024500\r\nSUMMARY:Once 2:45\r\nEND:VEVENT\r\n"
			"BEGIN:VEVENT\r\nUID:p\r\nDTSTART;TZID=Europe/Berlin:20260329T030000\r\n"
			"SUMMARY:Three\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nUID:q\r\n"
			"DTSTART;TZID=Europe/Berlin:20260329T040000\r\nSUMMARY:Four\r\nEND:VEVENT\r\n",
			2026, 3, "28,29", 29, "Three|Daily 2:30|Once 2:45|Four"},
	};
	for (const auto& row : rows) {
		setenv("TZ", row.zone, 1);
		tzset();
		// Only the month asked for is prepared, as a month calendar does.
		event_sources = {Write("shape.ics", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + row.text
			+ "END:VCALENDAR\r\n")};
		testing::internal::CaptureStderr();
		load_events();
		std::string days = days_of(row.year, row.month);
		EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << row.name;
		EXPECT_EQ(days, row.days) << row.name;
		if (row.day != 0) {
			EXPECT_EQ(march(row.day), row.summaries) << row.name;
		}
	}
}

// An hourly rule keeps its phase however far expansion skips ahead: every 37 hours from 2020,
// counted here hour by hour.
TEST_F(events, HourlyRulesKeepTheirPhase)
{
	setenv("TZ", "UTC", 1);
	tzset();
	EXPECT_EQ(Load({Write("hourly.ics", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:k\r\n"
		"DTSTART:20200101T000000Z\r\nRRULE:FREQ=HOURLY;INTERVAL=37\r\nEND:VEVENT\r\n"
		"END:VCALENDAR\r\n")}), "");
	std::set<int> days;
	time_t from = 1577836800;  // 2020-01-01 00:00 UTC
	for (time_t at = from; at < from + 7 * 366 * 86400L; at += 37 * 3600) {
		struct tm t;
		gmtime_r(&at, &t);
		if (t.tm_year == 126 && t.tm_mon == 2)
			days.insert(t.tm_mday);
	}
	std::string expected;
	for (int day : days)
		expected += (expected.empty() ? "" : ",") + std::to_string(day);
	EXPECT_EQ(days_of(2026, 3), expected);
}

// The common rules are expanded without the library's iterator; both ways agree, near the
// start, when series end, and decades on.
TEST_F(events, SimpleRulesExpandAsTheLibraryDoes)
{
	const char* const rules[] = {
		"DTSTART;TZID=Europe/Berlin:20240102T233000\r\nDURATION:PT2H\r\n"
			"RRULE:FREQ=DAILY;INTERVAL=3;UNTIL=20310301T000000Z\r\n"
			"EXDATE;TZID=Europe/Berlin:20240111T233000",
		"DTSTART;TZID=Europe/Berlin:20240101T090000\r\nRRULE:FREQ=WEEKLY;BYDAY=MO,TH;COUNT=40",
		"DTSTART:20240102T120000Z\r\nRRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=TU,FR",
		"DTSTART;VALUE=DATE:20240131\r\nRRULE:FREQ=MONTHLY;COUNT=20",
		"DTSTART;TZID=America/Los_Angeles:20240126T180000\r\n"
			"RRULE:FREQ=MONTHLY;BYDAY=-1FR;UNTIL=20310101T000000Z",
		"DTSTART:20240109T100000\r\nRRULE:FREQ=MONTHLY;INTERVAL=2;BYDAY=2TU",
		"DTSTART;VALUE=DATE:20240229\r\nRRULE:FREQ=YEARLY",
		// Counted series that started long before are stepped over, not walked.
		"DTSTART:19000115T100000Z\r\nRRULE:FREQ=MONTHLY;COUNT=1575",
		"DTSTART:19000101T100000Z\r\nRRULE:FREQ=MONTHLY;BYDAY=2TU;COUNT=1575",
		"DTSTART;VALUE=DATE:20240314\r\nDTEND;VALUE=DATE:20240316\r\n"
			"RRULE:FREQ=YEARLY;INTERVAL=2;BYMONTH=3;BYMONTHDAY=14",
	};
	std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
	for (size_t i = 0; i < sizeof(rules) / sizeof(rules[0]); i++) {
		text += "BEGIN:VEVENT\r\nUID:" + std::to_string(i) + "\r\n" + rules[i] + "\r\nSUMMARY:"
			+ std::to_string(i) + "\r\nEND:VEVENT\r\n";
	}
	event_sources = {Write("rules.ics", text + "END:VCALENDAR\r\n")};
	auto expand = [](bool byLibrary, int year, int first, int last) {
		event_rules_by_library = byLibrary;
		load_events();
		prepare_events(year, first, 1, year, last, 31);
		std::string days;
		for (int m = first; m <= last; m++) {
			for (int d = 1; d <= 31; d++) {
				for (const std::string& summary : event_summaries(year, m, d))
					days += std::to_string(m) + "-" + std::to_string(d) + ":" + summary + " ";
			}
		}
		event_rules_by_library = false;
		return days;
	};
	const struct {
		int year, first, last;
	} ranges[] = {{2024, 1, 3}, {2025, 6, 9}, {2026, 3, 3}, {2030, 11, 12}, {2031, 1, 3},
		{2064, 2, 3}};
	for (const auto& range : ranges) {
		EXPECT_EQ(expand(false, range.year, range.first, range.last),
			expand(true, range.year, range.first, range.last)) << range.year;
	}
	// Months without a 31st and years without a 29 February are passed over.
	EXPECT_EQ(event_summaries(2024, 3, 31), std::vector<std::string>{"3"});
	EXPECT_TRUE(event_summaries(2024, 4, 30).empty());
	EXPECT_EQ(event_summaries(2028, 2, 29), std::vector<std::string>{"6"});
	EXPECT_EQ(event_summaries(2031, 3, 15), std::vector<std::string>{"7"});
	std::vector<std::string> april = event_summaries(2031, 4, 15);
	EXPECT_EQ(std::count(april.begin(), april.end(), "7"), 0);
	EXPECT_FALSE(has_event(2027, 2, 28));
}
