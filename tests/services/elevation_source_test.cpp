// Elevation files are local data: a virtual raster that names a network
// source, directly or through another virtual raster, a description of a
// network service, a raw band over any file, and a pipe are each left out
// with a warning naming them, and nothing is asked of the network (a loopback
// server counts the connections).

#include <arpa/inet.h>
#include <cpl_conv.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "services/terrain_service.h"
#include "support/test_files.h"

namespace tilor::terrain {
namespace {

using tilor::testing::TemporaryFolder;

// Accepts connections on 127.0.0.1 and closes each at once, counting them.
class CountingServer {
 public:
  CountingServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(fd_, 16) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ADD_FAILURE() << "no loopback server";
      return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] {
      constexpr int kPollMs = 20;
      while (!stop_) {
        pollfd waiting{fd_, POLLIN, 0};
        if (::poll(&waiting, 1, kPollMs) <= 0) continue;
        const int client = ::accept(fd_, nullptr, nullptr);
        if (client < 0) continue;
        ++connections_;
        ::close(client);
      }
    });
  }
  ~CountingServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
  }
  std::string Url(const std::string& file) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + file;
  }
  int Connections() const { return connections_; }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::thread thread_;
};

// A virtual raster over Prague whose one band reads `source`.
std::string Vrt(const std::string& source, bool relative = false) {
  return R"(<VRTDataset rasterXSize="240" rasterYSize="240">
  <SRS>EPSG:4326</SRS>
  <GeoTransform>14.3, 0.000833333333, 0, 50.2, 0, -0.000833333333</GeoTransform>
  <VRTRasterBand dataType="Float32" band="1">
    <SimpleSource>
      <SourceFilename relativeToVRT=")" +
         std::string(relative ? "1" : "0") + "\">" + source + R"(</SourceFilename>
      <SourceBand>1</SourceBand>
    </SimpleSource>
  </VRTRasterBand>
</VRTDataset>
)";
}

std::string RawBandVrt(const std::string& source) {
  return R"(<VRTDataset rasterXSize="16" rasterYSize="16">
  <SRS>EPSG:4326</SRS>
  <GeoTransform>14.3, 0.0125, 0, 50.2, 0, -0.0125</GeoTransform>
  <VRTRasterBand dataType="Byte" band="1" subClass="VRTRawRasterBand">
    <SourceFilename relativetoVRT="1">)" +
         source + R"(</SourceFilename>
    <ImageOffset>0</ImageOffset><PixelOffset>1</PixelOffset><LineOffset>16</LineOffset>
  </VRTRasterBand>
</VRTDataset>
)";
}

TEST(ElevationSourceTest, FilesThatReachTheNetworkOrReadOtherFilesAreLeftOutAndNamed) {
  CountingServer server;
  TemporaryFolder folder;
  folder.Write("notes.txt", std::string(256, 'x'));
  folder.Write("inner.vrt", Vrt("/vsicurl/" + server.Url("inner.tif")));
  struct Case {
    const char* file;
    std::string content;
    const char* named;  // in the warning, beside the file's own name
  };
  const std::string vsicurl = "/vsicurl/" + server.Url("heights.tif");
  const std::vector<Case> cases = {
      {"network.vrt", Vrt(vsicurl), "/vsicurl/"},
      {"url.vrt", Vrt(server.Url("heights.tif")), "http://127.0.0.1"},
      {"nested.vrt", Vrt("inner.vrt", true), "inner.vrt"},
      {"service.tif",
       "<GDAL_WMS><Service name=\"WMS\"><ServerUrl>" + server.Url("wms") +
           "</ServerUrl></Service></GDAL_WMS>",
       "GDAL_WMS"},
      {"raw.vrt", RawBandVrt("notes.txt"), "raw band"},
      {"warped.vrt",
       "<VRTDataset subClass=\"VRTWarpedDataset\"><GDALWarpOptions><SourceDataset>" + vsicurl +
           "</SourceDataset></GDALWarpOptions></VRTDataset>",
       "/vsicurl/"},
  };
  for (const Case& c : cases) folder.Write(c.file, c.content);
  ASSERT_EQ(::mkfifo(folder.File("pipe.hgt").c_str(), 0600), 0);

  // The pipe first: a path that is no file is left out before any file is read.
  std::vector<std::string> paths = {folder.File("pipe.hgt")};
  for (const Case& c : cases) paths.push_back(folder.File(c.file));
  const services::TerrainService service(paths);
  EXPECT_EQ(service.FileCount(), 0u);
  EXPECT_EQ(service.LeftOut(), paths);
  ASSERT_EQ(service.Warnings().size(), paths.size());
  EXPECT_NE(service.Warnings().front().find("not a regular file"), std::string::npos);
  for (size_t k = 0; k < cases.size(); ++k) {
    const std::string& warning = service.Warnings()[k + 1];
    EXPECT_EQ(warning.rfind("\"" + paths[k + 1] + "\" is left out: ", 0), 0u) << warning;
    EXPECT_NE(warning.find(cases[k].named), std::string::npos) << warning;
  }
  EXPECT_EQ(server.Connections(), 0);
  // The refusal is the elevation files' own: GDAL's settings on this thread
  // are as they were.
  EXPECT_EQ(CPLGetConfigOption("GDAL_VRT_ENABLE_RAWRASTERBAND", nullptr), nullptr);
}

}  // namespace
}  // namespace tilor::terrain
