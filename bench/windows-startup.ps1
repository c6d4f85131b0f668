# SPDX-FileCopyrightText: 2026 Seed fafa04ed maintainers <maintainers@users.noreply.c-seed-fafa04ed.example>
# SPDX-License-Identifier: MIT

# Start-up benchmark on Windows: product-report.exe beside a minimal C exe built the
# same way (bench/printf.c), run interleaved, round by round, each round a block of
# runs of each in turn, so that a drift in the machine's speed shifts both alike. Prints
# each one's median time and the median of the per-round ratios. It asserts nothing.
#
# usage: windows-startup.ps1 PROGRAM.exe BASELINE.exe [-Rounds N] [-Runs N]
param(
    [Parameter(Mandatory)] [string] $Program,
    [Parameter(Mandatory)] [string] $Baseline,
    [int] $Rounds = 20,
    [int] $Runs = 50
)
$ErrorActionPreference = 'Stop'

# One start to the end, its output read through a pipe, in milliseconds.
function Measure-Start([string] $exe) {
    $info = [System.Diagnostics.ProcessStartInfo]::new($exe)
    $info.UseShellExecute = $false
    $info.RedirectStandardOutput = $true
    $info.CreateNoWindow = $true
    $clock = [System.Diagnostics.Stopwatch]::StartNew()
    $process = [System.Diagnostics.Process]::Start($info)
    $null = $process.StandardOutput.ReadToEnd()
    $process.WaitForExit()
    $clock.Stop()
    $clock.Elapsed.TotalMilliseconds
}

function Get-Median([double[]] $values) {
    $sorted = $values | Sort-Object
    $middle = [int][math]::Floor($sorted.Count / 2)
    if ($sorted.Count % 2) { $sorted[$middle] } else { ($sorted[$middle - 1] + $sorted[$middle]) / 2 }
}

$programs = @((Resolve-Path $Program).Path, (Resolve-Path $Baseline).Path)
foreach ($exe in $programs) { 1..5 | ForEach-Object { $null = Measure-Start $exe } } # warm-up
$medians = @{ 0 = @(); 1 = @() }
$ratios = @()
for ($round = 0; $round -lt $Rounds; $round++) {
    $block = @{}
    foreach ($index in 0, 1) {
        $block[$index] = Get-Median (1..$Runs | ForEach-Object { Measure-Start $programs[$index] })
        $medians[$index] += $block[$index]
    }
    $ratios += $block[0] / $block[1]
}
"{0,-40} {1,10:N3} ms" -f (Split-Path $programs[0] -Leaf), (Get-Median $medians[0])
"{0,-40} {1,10:N3} ms" -f (Split-Path $programs[1] -Leaf), (Get-Median $medians[1])
"ratio: {0:N2} (median of {1} rounds of {2} runs each)" -f (Get-Median $ratios), $Rounds, $Runs
