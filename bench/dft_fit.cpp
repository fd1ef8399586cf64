// The DFT fit at the sizes of real kernels: preparing the model for a
// sample, the smoothed non-negative fit (w = 0.01) and storing the
// distribution, on synthetic pore-size kernels of 400 pressures x 200
// classes and 77 x 177. Each reports, as the counter scipy_ms, the time
// scipy.optimize.nnls takes on the same system (measured once, by python3).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "DFTBenchKernel.h"
#include "core/BinaryIO.h"
#include "reports/dft/DFTFit.h"

namespace {

constexpr double kWeight = 0.01;

// scipy.optimize.nnls's time on the system, in ms (best of a few), or -1.
double ScipyMilliseconds(const DoubleMatrix& A, const SDoubleArray& b)
{
    const auto path = std::filesystem::temp_directory_path() / ("dft_fit_" + std::to_string(A.GetRows()) + ".bin");
    {
        std::ofstream os(path, std::ios::binary);
        NBinaryIO::WriteU32(os, A.GetRows());
        NBinaryIO::WriteU32(os, A.GetColumns());
        for (DWORD i = 0; i < A.GetRows(); ++i)
            for (DWORD j = 0; j < A.GetColumns(); ++j)
                NBinaryIO::WriteDouble(os, A(i, j));
        for (DWORD i = 0; i < b.GetCount(); ++i)
            NBinaryIO::WriteDouble(os, b[i]);
    }
    const std::string script =
        "import sys,time,numpy as np\n"
        "from scipy.optimize import nnls\n"
        "f=open(sys.argv[1],'rb');m,n=np.fromfile(f,'<u4',2)\n"
        "A=np.fromfile(f,'<f8',int(m)*int(n)).reshape(int(m),int(n));b=np.fromfile(f,'<f8',int(m))\n"
        "best=1e9\n"
        "for _ in range(5):\n"
        "  t=time.perf_counter();nnls(A,b,maxiter=50*int(n));best=min(best,time.perf_counter()-t)\n"
        "print(best*1e3)\n";
    const std::string line = "/usr/bin/python3 -c \"" + script + "\" '" + path.string() + "'";
    double ms = -1.0;
    if (FILE* pipe = ::popen(line.c_str(), "r")) {
        if (std::fscanf(pipe, "%lf", &ms) != 1)
            ms = -1.0;
        ::pclose(pipe);
    }
    std::filesystem::remove(path);
    return ms;
}

void FitKernel(benchmark::State& state)
{
    const auto n = static_cast<std::size_t>(state.range(0));
    const auto m = static_cast<std::size_t>(state.range(1));
    std::vector<SDFTPoint> isotherm;
    auto model = dftbench::MakeModel(n, m, isotherm);
    if (!model->PrepareForSample(isotherm).IsOK()) {
        state.SkipWithError("the model could not be prepared");
        return;
    }
    DoubleMatrix A;
    SDoubleArray b;
    CDFTFit::BuildSystem(*model, kWeight, A, b);
    // Measured once per size, however often the benchmark runs this.
    static std::map<std::size_t, double> s_scipy;
    if (s_scipy.find(n) == s_scipy.end()) {
        s_scipy[n] = ScipyMilliseconds(A, b);
        std::printf("%zu x %zu (%u x %u system): scipy.optimize.nnls %.3f ms\n", n, m, A.GetRows(), A.GetColumns(),
                    s_scipy[n]);
    }
    const double scipy = s_scipy[n];
    for (auto _ : state) {
        model->PrepareForSample(isotherm);
        CDFTResult result;
        CDFTFit fit(result, model, kWeight);
        benchmark::DoNotOptimize(result.m_cumArea.data());
        if (!fit.IsOK())
            state.SkipWithError("the fit failed");
    }
    state.counters["scipy_ms"] = scipy;
}

} // namespace

BENCHMARK(FitKernel)->Args({400, 200})->Args({77, 177})->Unit(benchmark::kMillisecond);
