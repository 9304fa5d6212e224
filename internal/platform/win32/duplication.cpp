// Desktop duplication through Direct3D 11 and DXGI: the output's newest
// desktop image, taken without waiting, copied through a staging texture.
#include <windows.h>
#include <d3d11.h>
#include <dxgi1_2.h>

#include <cstring>
#include <memory>

#include "base/syserr.h"
#include "platform/errors.h"
#include "platform/win32/capture.h"
#include "platform/win32/wide.h"

namespace bd::platform::win32 {
namespace {

// Com holds one reference to a COM object.
template <typename T>
class Com {
 public:
  Com() = default;
  ~Com() { Reset(); }
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  T* operator->() const { return p_; }
  T* get() const { return p_; }
  T** put() {
    Reset();
    return &p_;
  }
  void Reset() {
    if (p_ != nullptr) std::exchange(p_, nullptr)->Release();
  }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

std::unexpected<Error> HrError(std::string_view what, HRESULT hr) {
  return Failf("dxgi: {}: {}", what, SystemErrorText(static_cast<uint32_t>(hr)));
}

using CreateDeviceFn = decltype(&::D3D11CreateDevice);

class DxgiDuplication : public Duplication {
 public:
  DxgiDuplication(win32::Desktop& desktop, Rect bounds) : desktop_(desktop), bounds_(bounds) {}
  ~DxgiDuplication() override {
    if (holding_) dup_->ReleaseFrame();
  }

  Result<void> Open(IDXGIOutput1* output, ID3D11Device* device) {
    device->AddRef();
    *device_.put() = device;
    device->GetImmediateContext(ctx_.put());
    const HRESULT hr = output->DuplicateOutput(device, dup_.put());
    if (FAILED(hr)) return HrError("DuplicateOutput", hr);
    return {};
  }

  Rect Bounds() const override { return bounds_; }

  Result<bool> Next(const img::Image& frame) override {
    if (lost_) return Fail(*lost_);
    if (frame.Width() != bounds_.Dx() || frame.Height() != bounds_.Dy()) {
      return Failf("dxgi: a frame of {}x{} for an output of {}x{}", frame.Width(), frame.Height(), bounds_.Dx(),
                   bounds_.Dy());
    }
    // The duplication shows every window the system did not leave out: an
    // own window that only the program's record keeps out would be read.
    if (desktop_.HasRecordedExclusions()) {
      return Lose(Errorf("dxgi: an own window the system could not keep out of capture is on the screen"));
    }
    if (holding_) {
      dup_->ReleaseFrame();
      holding_ = false;
    }
    DXGI_OUTDUPL_FRAME_INFO info{};
    Com<IDXGIResource> resource;
    const HRESULT hr = dup_->AcquireNextFrame(0, &info, resource.put());
    if (hr == DXGI_ERROR_WAIT_TIMEOUT) {
      if (!haveFrame_) return Fail(ErrNoFrameYet());
      return false;
    }
    if (FAILED(hr)) return Lose(HrError("AcquireNextFrame", hr).error());
    holding_ = true;
    if (info.LastPresentTime.QuadPart == 0) {  // only the pointer moved
      if (!haveFrame_) return Fail(ErrNoFrameYet());
      return false;
    }
    Com<ID3D11Texture2D> texture;
    HRESULT q = resource->QueryInterface(__uuidof(ID3D11Texture2D), reinterpret_cast<void**>(texture.put()));
    if (FAILED(q)) return Lose(HrError("desktop texture", q).error());
    D3D11_TEXTURE2D_DESC desc{};
    texture->GetDesc(&desc);
    if (!staging_) {
      D3D11_TEXTURE2D_DESC s = desc;
      s.Usage = D3D11_USAGE_STAGING;
      s.BindFlags = 0;
      s.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
      s.MiscFlags = 0;
      s.MipLevels = 1;
      s.ArraySize = 1;
      q = device_->CreateTexture2D(&s, nullptr, staging_.put());
      if (FAILED(q)) return Lose(HrError("staging texture", q).error());
    }
    ctx_->CopyResource(staging_.get(), texture.get());
    D3D11_MAPPED_SUBRESOURCE map{};
    q = ctx_->Map(staging_.get(), 0, D3D11_MAP_READ, 0, &map);
    if (FAILED(q)) return Lose(HrError("Map", q).error());
    const bool bgra = desc.Format == DXGI_FORMAT_B8G8R8A8_UNORM;
    const int w = std::min<int>(bounds_.Dx(), static_cast<int>(desc.Width));
    const int h = std::min<int>(bounds_.Dy(), static_cast<int>(desc.Height));
    for (int y = 0; y < h; ++y) {
      const auto* s = static_cast<const uint8_t*>(map.pData) + static_cast<std::ptrdiff_t>(y) * map.RowPitch;
      uint8_t* d = frame.Row(frame.Bounds().y0 + y);
      for (int x = 0; x < w; ++x, s += 4, d += 4) {
        d[0] = bgra ? s[2] : s[0];
        d[1] = s[1];
        d[2] = bgra ? s[0] : s[2];
        d[3] = 255;
      }
    }
    ctx_->Unmap(staging_.get(), 0);
    haveFrame_ = true;
    return true;
  }

 private:
  std::unexpected<Error> Lose(Error e) {
    lost_ = e;
    return Fail(std::move(e));
  }

  win32::Desktop& desktop_;
  Rect bounds_;
  Com<ID3D11Device> device_;
  Com<ID3D11DeviceContext> ctx_;
  Com<IDXGIOutputDuplication> dup_;
  Com<ID3D11Texture2D> staging_;
  bool holding_ = false;
  bool haveFrame_ = false;
  std::optional<Error> lost_;
};

}  // namespace

Result<std::unique_ptr<Duplication>> Capture::Duplicate(int output) {
  const std::vector<Monitor> monitors = desktop_.Monitors();
  if (output < 0 || output >= static_cast<int>(monitors.size())) return Failf("dxgi: no output {}", output);
  const Rect want = monitors[static_cast<std::size_t>(output)].bounds;
  static const auto create = SystemFunction<CreateDeviceFn>(L"d3d11.dll", "D3D11CreateDevice");
  if (create == nullptr) return Failf("dxgi: this system has no Direct3D 11");
  Com<ID3D11Device> device;
  HRESULT hr = create(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION, device.put(),
                      nullptr, nullptr);
  if (FAILED(hr)) return HrError("D3D11CreateDevice", hr);
  Com<IDXGIDevice> dxgiDevice;
  hr = device->QueryInterface(__uuidof(IDXGIDevice), reinterpret_cast<void**>(dxgiDevice.put()));
  if (FAILED(hr)) return HrError("the device's DXGI side", hr);
  Com<IDXGIAdapter> adapter;
  hr = dxgiDevice->GetAdapter(adapter.put());
  if (FAILED(hr)) return HrError("GetAdapter", hr);
  for (UINT i = 0;; ++i) {
    Com<IDXGIOutput> out;
    if (adapter->EnumOutputs(i, out.put()) == DXGI_ERROR_NOT_FOUND) break;
    DXGI_OUTPUT_DESC desc{};
    if (FAILED(out->GetDesc(&desc))) continue;
    const RECT& c = desc.DesktopCoordinates;
    if (Rect{c.left, c.top, c.right, c.bottom} != want) continue;
    Com<IDXGIOutput1> out1;
    hr = out->QueryInterface(__uuidof(IDXGIOutput1), reinterpret_cast<void**>(out1.put()));
    if (FAILED(hr)) return HrError("IDXGIOutput1", hr);
    auto dup = std::make_unique<DxgiDuplication>(desktop_, want);
    BD_TRY(dup->Open(out1.get(), device.get()));
    return std::unique_ptr<Duplication>(std::move(dup));
  }
  return Failf("dxgi: the adapter has no output at {},{} {}x{}", want.x0, want.y0, want.Dx(), want.Dy());
}

}  // namespace bd::platform::win32
