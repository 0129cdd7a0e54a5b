// SPDX-License-Identifier: MIT
#include "export/svg/html_viewer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "export/svg/viewer_pages.h"
#include "support/picture_designs.h"
#include "support/viewer_text.h"

namespace pavo::svg {
namespace {

using testing::attribute;
using testing::tags;

// The viewer with each packed page drawing unpacked in its place.
std::string viewer(const design::Design& d, const std::vector<design::Finding>& findings = {}) {
    std::ostringstream out;
    write_html_viewer(d, findings, out);
    std::string html = out.str();
    std::string unpacked;
    EXPECT_TRUE(testing::unpack_viewer_pages(html, &unpacked)) << unpacked;
    std::string why;
    EXPECT_TRUE(testing::well_formed(html, &why)) << why;
    return html;
}

design::Design two_pages() {
    design::Design d = testing::one_part_design();
    design::Page second = d.pages[0];
    second.number = 2;
    second.file_name = "SHEETp2";
    second.instances.clear();
    d.pages.push_back(second);
    design::Page missing;
    missing.number = 3;
    missing.file_name = "SHEETp3";
    d.pages.push_back(missing);
    d.nets[0].lines.push_back({1, {1}});
    design::PowerNet ground;
    ground.name = "GROUND";
    ground.members = {{design::MemberKind::power_pin, "u1-7", 0, -1, "7", 0, 2}};
    d.power_nets.push_back(ground);
    return d;
}

TEST(HtmlViewer, IsSelfContained) {
    std::string html = viewer(two_pages());
    // The viewer's code fetches nothing (its pictures of part drawings are
    // made in the page, as blob: addresses); the markup is checked apart.
    const std::size_t code = html.rfind("<script>");
    ASSERT_NE(std::string::npos, code);
    const std::string script = html.substr(code);
    for (const char* fetch : {"fetch(", "XMLHttpRequest", "import(", "http:", "https:"})
        EXPECT_EQ(std::string::npos, script.find(fetch)) << fetch;
    html.erase(code);
    EXPECT_EQ(std::string::npos, html.find(" src="));
    // Links only within the document: the shared part drawings.
    for (std::size_t at = html.find(" href="); at != std::string::npos;
         at = html.find(" href=", at + 1))
        EXPECT_EQ(0u, html.compare(at, 11, " href=\"#pvs")) << html.substr(at, 40);
    EXPECT_EQ(std::string::npos, html.find("@import"));
    EXPECT_EQ(std::string::npos, html.find("url("));
    // The only address is the SVG namespace, which is a name, not a fetch.
    std::size_t at = 0, addresses = 0;
    while ((at = html.find("http", at)) != std::string::npos) {
        EXPECT_EQ(0u, html.compare(at, 26, "http://www.w3.org/2000/svg")) << html.substr(at, 40);
        ++at;
        ++addresses;
    }
    EXPECT_EQ(2u, addresses);  // one per page drawn
}

TEST(HtmlViewer, ListsEveryPageNetAndPart) {
    const std::string html = viewer(two_pages());
    // Each drawn page packed for the script, which unpacks it and puts it in
    // while the page is in view.
    EXPECT_NE(std::string::npos, html.find("<script type=\"text/x-pavo-svgz\" id=\"svg-0\"><svg"));
    EXPECT_NE(std::string::npos, html.find("<script type=\"text/x-pavo-svgz\" id=\"svg-1\"><svg"));
    EXPECT_EQ(std::string::npos, html.find("id=\"svg-2\""));
    EXPECT_NE(std::string::npos, html.find("SHEETp3.pic could not be opened."));
    std::vector<std::string> listed;
    for (const std::string& li : tags(html, "li"))
        if (!attribute(li, "data-net").empty()) listed.push_back(attribute(li, "data-net"));
    EXPECT_EQ((std::vector<std::string>{"CLK", "GROUND"}), listed);
    // The net is drawn on both pages, in the same colour.
    std::vector<std::string> colours;
    for (const std::string& g : tags(html, "g"))
        if (attribute(g, "data-net") == "CLK") colours.push_back(attribute(g, "stroke"));
    ASSERT_EQ(2u, colours.size());
    EXPECT_EQ(colours[0], colours[1]);
    EXPECT_NE(std::string::npos, html.find("data-part=\"u1\">u1 <small>PART</small></li>"));
    // Members for the script, with their pages: lists, not object keys.
    EXPECT_NE(std::string::npos, html.find("[\"CLK\",\"#0000ff\",[[\"u1-1\",1]]]"));
    EXPECT_NE(std::string::npos, html.find(",[[\"u1-7\",1]]]"));
}

TEST(HtmlViewer, ListsFindingsAndTheNetError) {
    design::Design d = testing::one_part_design();
    d.fatal.ended = d.fatal.net_error = true;
    d.fatal.page = 0;
    d.fatal.start_pin = "u1-1";
    design::Finding f;
    f.code = "E101";
    f.severity = design::Severity::error;
    f.page = 0;
    f.message = "Pin u1-2 is open";
    const std::string html = viewer(d, {f});
    EXPECT_NE(std::string::npos, html.find("data-finding=\"0\" class=\"error\""));
    EXPECT_NE(std::string::npos, html.find("data-code=\"E101\" data-index=\"0\""));
    EXPECT_NE(std::string::npos, html.find("<p class=\"err\">The trace from pin u1-1 did not end"));
}

TEST(ViewerPages, PackedPagesUnpackAsTheyWereAndNothingElseDoes) {
    std::string long_page;
    for (int i = 0; i < 5000; ++i) long_page += "<line x1=\"" + std::to_string(i) + "\"/>\n";
    for (const std::string& svg : {std::string(), std::string("<svg/>"), std::string("\xC3\x9C ~"),
                                   std::string(1, '\0') + "ab", long_page}) {
        const std::string packed = pack_page(svg);
        EXPECT_EQ(std::string::npos,
                  packed.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                           "0123456789+/="));
        EXPECT_EQ(svg, unpack_page(packed).value_or("(not unpacked)"));
    }
    EXPECT_LT(pack_page(long_page).size(), long_page.size() / 4);
    const std::string good = pack_page("<svg/>");
    for (const std::string& bad : {std::string("<svg/>"), good.substr(0, good.size() - 4),
                                   good + "AAAA", "!" + good.substr(1), std::string("====")})
        EXPECT_FALSE(unpack_page(bad).has_value()) << bad;
}

TEST(HtmlViewer, NamesThatLookLikeMarkupStayText) {
    design::Design d = testing::one_part_design();
    d.nets[0].name = "</script><b>";
    d.name = "A&B";
    const std::string html = viewer(d);
    EXPECT_EQ(std::string::npos, html.find("</script><b>"));
    EXPECT_NE(std::string::npos, html.find("\\u003c/script\\u003e\\u003cb\\u003e"));
    // The data reads back as JSON, every name whole: quotes, backslashes,
    // control bytes and code page 437 letters too.
    d.nets[0].name = "say \"\\hi\x01\x9A</script>";
    const std::string again = viewer(d);
    const std::string mark = "id=\"pv-data\">";
    const std::size_t from = again.find(mark) + mark.size();
    const nlohmann::json data =
        nlohmann::json::parse(again.substr(from, again.find("</script>", from) - from));
    EXPECT_EQ(data["nets"][0][0], "say \"\\hi\u0001\u00dc</script>");
}

}  // namespace
}  // namespace pavo::svg
