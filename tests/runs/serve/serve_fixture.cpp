#include "runs/serve/serve_fixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace korva::testing {

namespace fs = std::filesystem;

fs::path built_web_folder() { return fs::path(KORVA_BINARY_DIR) / "share" / "korva" / "web"; }

ServedFolder::ServedFolder(serve::ServeOptions options) : options_(std::move(options)) {
  options_.folder = dir_.path();
  options_.port = 0;
  if (options_.web_folder.empty()) options_.web_folder = built_web_folder();
}

void ServedFolder::start() {
  server_ = std::make_unique<serve::MapServer>(options_);
  port_ = server_->bind();
  thread_ = std::thread([this] { server_->run(); });
}

ServedFolder::~ServedFolder() {
  if (server_) server_->stop();
  if (thread_.joinable()) thread_.join();
}

std::string ServedFolder::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::string HttpReply::header(const std::string& name) const {
  std::string lower_head;
  for (char c : head) lower_head.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  std::string key = "\r\n";
  for (char c : name) key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  key += ":";
  const auto at = lower_head.find(key);
  if (at == std::string::npos) return "";
  auto start = at + key.size();
  while (start < head.size() && head[start] == ' ') ++start;
  return head.substr(start, head.find("\r\n", start) - start);
}

int connect_to(const std::string& address, int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, address.c_str(), &a.sin_addr);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

HttpReply http_raw(int port, const std::string& request, std::chrono::milliseconds timeout,
                   const std::string& address) {
  HttpReply reply;
  const int fd = connect_to(address, port);
  if (fd < 0) return reply;
  const auto until = std::chrono::steady_clock::now() + timeout;
  std::size_t sent = 0;
  while (sent < request.size()) {
    const ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;  // the server may refuse before the request is whole
    sent += static_cast<std::size_t>(n);
  }
  std::string all;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char buf[16384];
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    all.append(buf, static_cast<std::size_t>(n));
    const auto end = all.find("\r\n\r\n");
    if (end != std::string::npos) {
      reply.head = all.substr(0, end);
      const std::string length = reply.header("Content-Length");
      if (!length.empty() && all.size() >= end + 4 + std::stoul(length)) break;
    }
  }
  close(fd);
  const auto end = all.find("\r\n\r\n");
  if (all.rfind("HTTP/1.1 ", 0) != 0 || end == std::string::npos) return reply;
  reply.status = std::atoi(all.c_str() + 9);
  reply.head = all.substr(0, end);
  reply.body = all.substr(end + 4);
  return reply;
}

HttpReply http_get(int port, const std::string& target, std::chrono::milliseconds timeout) {
  return http_raw(port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n", timeout);
}

void run_case(const fs::path& folder, const std::string& case_json) {
  for (const char* f : {"SD.DAT", "CH.DAT", "EVAP.DAT", "DEVICE.DAT"})
    if (!fs::exists(folder / f)) fs::copy_file(fs::path(KORVA_SOURCE_DIR) / "data" / f, folder / f);
  const fs::path case_file = folder / "case.json";
  replace_file(case_file, case_json);
  const std::string command = "cd '" + folder.string() + "' && KORVA_DIR=. '" + KORVA_BINARY_DIR +
                              "/korva' --case case.json >/dev/null 2>case.err";
  if (std::system(command.c_str()) != 0)
    throw std::runtime_error("korva --case failed: " + read_file(folder / "case.err"));
}

std::string example_case(const std::string& name) {
  return read_file(fs::path(KORVA_SOURCE_DIR) / "data" / "examples" / (name + ".json"));
}

}  // namespace korva::testing
