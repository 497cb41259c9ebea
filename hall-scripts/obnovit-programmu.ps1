# Обновление программы с сайта разработчика. Данные соревнований (turnir-data.json, arhiv,
# avtokopii, reklama, sertifikat) не трогает.
param([string]$Sport = "sambo", [string]$Dir = ".", [int]$Port = 8080)

$ErrorActionPreference = "Stop"
# Сайт, с которого скачивается обновление.
$Site = "kvarelt.ru"

try { [Net.ServicePointManager]::SecurityProtocol = [Net.SecurityProtocolType]::Tls12 } catch {}
$Dir = (Resolve-Path -LiteralPath $Dir).Path

# Файлы, которые обновление никогда не заменяет, даже если они окажутся в архиве.
$Keep = @("turnir-data.json")

function Get-BuildStamp([string]$file) {
    if (-not (Test-Path -LiteralPath $file -PathType Leaf)) { return "" }
    try {
        $text = [IO.File]::ReadAllText($file, [Text.Encoding]::UTF8)
    } catch {
        return ""
    }
    $m = [regex]::Match($text, "Сборка от ([^<\r\n]{1,40})")
    if ($m.Success) { return $m.Groups[1].Value.Trim() }
    return ""
}

function Remove-Work([string]$path) {
    try { Remove-Item -LiteralPath $path -Recurse -Force -ErrorAction Stop } catch {}
}

function Fail([string]$path, [string]$message) {
    Write-Host $message -ForegroundColor Red
    Remove-Work $path
    exit 1
}

Write-Host ""
Write-Host ("   Обновление программы с сайта " + $Site)
Write-Host ("   Папка программы: " + $Dir)
Write-Host ""

$current = Get-BuildStamp (Join-Path $Dir "index.html")
if ($current) {
    Write-Host ("   Сейчас установлена сборка от " + $current)
} else {
    Write-Host "   Сейчас установленную сборку определить не удалось"
}

$work = Join-Path $env:TEMP ("kvarelt-obnovlenie-" + [guid]::NewGuid().ToString("N"))
New-Item -ItemType Directory -Path $work -Force | Out-Null
$zip = Join-Path $work "obnovlenie.zip"
$url = "https://" + $Site + "/files/kvarelt-" + $Sport + "-set-zala.zip"

Write-Host "   Скачиваю с сайта..."
try {
    Invoke-WebRequest -Uri $url -OutFile $zip -UseBasicParsing -TimeoutSec 180
} catch {
    Write-Host ""
    Write-Host "   Не удалось скачать обновление." -ForegroundColor Red
    Write-Host ("   " + $_.Exception.Message)
    Write-Host ""
    Write-Host "   Проверьте, есть ли интернет на этом компьютере."
    Write-Host ("   Можно скачать вручную: https://" + $Site)
    Remove-Work $work
    exit 1
}

try {
    Expand-Archive -LiteralPath $zip -DestinationPath $work -Force
} catch {
    Fail $work ("   Архив скачался, но не открывается: " + $_.Exception.Message)
}

$page = Get-ChildItem -LiteralPath $work -Recurse -File -Filter "index.html" | Select-Object -First 1
if (-not $page) {
    Fail $work "   В скачанном архиве нет файла программы."
}
$source = $page.DirectoryName
$fresh = Get-BuildStamp $page.FullName
if ($fresh) { Write-Host ("   На сайте сборка от " + $fresh) }

if ($current -and $fresh -and ($current -eq $fresh)) {
    Write-Host ""
    Write-Host "   У вас уже самая свежая версия, обновлять нечего."
    Remove-Work $work
    exit 0
}

$backup = Join-Path (Join-Path $Dir "arhiv") ("do-obnovleniya-" + (Get-Date -Format "yyyyMMdd-HHmm"))
New-Item -ItemType Directory -Path $backup -Force | Out-Null
foreach ($name in @("index.html", "server-zala.exe")) {
    $old = Join-Path $Dir $name
    if (Test-Path -LiteralPath $old -PathType Leaf) { Copy-Item -LiteralPath $old -Destination $backup -Force }
}
Write-Host ("   Прежние файлы сохранены: " + $backup)

# Работающий сервер зала держит свой файл: просим его закрыться (он записывает данные).
try {
    Invoke-WebRequest -UseBasicParsing -TimeoutSec 3 -Uri ("http://127.0.0.1:{0}/api/stop" -f $Port) | Out-Null
    Start-Sleep -Seconds 2
} catch {}

$count = 0
try {
    Get-ChildItem -LiteralPath $source -File | Where-Object { $Keep -notcontains $_.Name } | ForEach-Object {
        Copy-Item -LiteralPath $_.FullName -Destination (Join-Path $Dir $_.Name) -Force
        $count++
    }
} catch {
    Fail $work ("   Не удалось заменить файлы программы: " + $_.Exception.Message + " Прежние файлы — в папке " + $backup)
}

Write-Host ""
Write-Host ("   Обновлено файлов: " + $count)
if ($fresh) { Write-Host ("   Установлена сборка от " + $fresh) }
Write-Host "   Данные соревнований (turnir-data.json и папка arhiv) не тронуты."
Write-Host ""
Write-Host "   Закройте окно сервера зала, если оно открыто, и запустите программу заново."

Remove-Work $work
exit 0
