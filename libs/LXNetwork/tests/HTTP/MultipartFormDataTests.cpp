#include "LXNetwork/HTTP/MultipartFormData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "LXNetwork/HTTP/HTTPContentType.h"
#include "LXNetwork/HTTP/URLRequestHTTP.h"

namespace lx::network {
namespace {

using platform::foundation::Data;

Data bytes(std::string_view text) { return Data(text.begin(), text.end()); }
std::string text(const Data& data) { return std::string(data.begin(), data.end()); }

std::string replaced(std::string body, const std::string& boundary) {
  for (auto at = body.find(boundary); at != std::string::npos; at = body.find(boundary, at + 1)) body.replace(at, boundary.size(), "B");
  return body;
}

TEST(MultipartFormDataTests, BodyHasTheExactPartLayout) {
  MultipartFormData form({{"note", "", "ignored/type", bytes("hi")}, {"file", "a.txt", "text/plain", bytes("xyz")}});
  const std::string body = text(form.body());
  EXPECT_EQ(replaced(body, form.boundary()),
            "--B\r\nContent-Disposition: form-data; name=\"note\"\r\n\r\nhi\r\n"
            "--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.txt\"\r\nContent-Type: text/plain\r\n"
            "Content-Length: 3\r\n\r\nxyz\r\n--B--\r\n");
  EXPECT_EQ(form.body(), form.body());

  MultipartFormData edge({{"f", "empty.bin", "", Data{}}});
  EXPECT_EQ(replaced(text(edge.body()), edge.boundary()),
            "--B\r\nContent-Disposition: form-data; name=\"f\"; filename=\"empty.bin\"\r\nContent-Type: \r\n"
            "Content-Length: 0\r\n\r\n\r\n--B--\r\n");
}

TEST(MultipartFormDataTests, EveryFormHasABoundaryOfItsOwn) {
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    MultipartFormData form({});
    ASSERT_EQ(form.boundary().size(), 31u);
    ASSERT_EQ(form.boundary().rfind("boundary-", 0), 0u);
    seen.insert(form.boundary());
    const MultipartFormData copy = form;
    EXPECT_EQ(copy.boundary(), form.boundary());
  }
  EXPECT_EQ(seen.size(), 50u);

  MultipartFormData empty({});
  auto request = makeURLRequest(HTTPMethod::post, *platform::foundation::URL::fromString("https://h.example/upload"), empty);
  EXPECT_EQ(request.valueForHTTPHeaderField("Content-Type"), "multipart/form-data; boundary=" + empty.boundary());
  EXPECT_EQ(request.httpBody(), Data{});
  EXPECT_EQ(request.timeoutInterval(), 60.0);
}

TEST(MultipartFormDataTests, NamesFromOutsideCannotRewritePartHeaders) {
  MultipartFormData form({{"na\"me", "evil\".txt\r\nContent-Type: text/html\r\n\r\nx", "text/plain\r\nX: y", bytes("1")}});
  const std::string body = replaced(text(form.body()), form.boundary());
  EXPECT_EQ(body,
            "--B\r\nContent-Disposition: form-data; name=\"na\\\"me\"; filename=\"evil\\\".txtContent-Type: text/htmlx\"\r\n"
            "Content-Type: text/plainX: y\r\nContent-Length: 1\r\n\r\n1\r\n--B--\r\n");
}

// Reads a body back with Python's email parser, an independent RFC 2046/7578 reader. (It reads
// line breaks inside a part as text line breaks, so the binary part holds none.)
TEST(MultipartFormDataTests, PythonsEmailParserReadsTheBodyBack) {
  MultipartFormData form({{"note", "", "", bytes("hello")},
                          {"file", "re\"port\\.txt", "application/octet-stream", Data{0, 1, 2, 255}},
                          {"empty", "e.txt", "text/plain", Data{}}});
  const auto folder = std::filesystem::temp_directory_path() / ("multipart-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  {
    std::ofstream out(folder / "body", std::ios::binary);
    const std::string header = "Content-Type: " + HTTPContentType::multipartFormData(form).rawValue + "\r\n\r\n";
    out << header;
    const Data body = form.body();
    out.write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
  }
  const std::string script =
      "import email, email.policy, sys\n"
      "m = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=email.policy.HTTP)\n"
      "assert m.is_multipart() and not m.defects, m.defects\n"
      "for p in m.iter_parts():\n"
      "    print(repr((p.get_param('name', header='content-disposition'), p.get_filename(), p.get_content_type(),"
      " p.get_payload(decode=True))))\n";
  {
    std::ofstream(folder / "check.py") << script;
  }
  const std::string command = "python3 " + (folder / "check.py").string() + " " + (folder / "body").string() + " 2>&1";
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr) output += buffer;
    ::pclose(pipe);
  }
  std::filesystem::remove_all(folder);
  EXPECT_EQ(output,
            "('note', None, 'text/plain', b'hello')\n"
            "('file', 're\"port\\\\.txt', 'application/octet-stream', b'\\x00\\x01\\x02\\xff')\n"
            "('empty', 'e.txt', 'text/plain', b'')\n");
}

}  // namespace
}  // namespace lx::network
