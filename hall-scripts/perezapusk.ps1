# Перезапуск сети зала: от мягкого к принудительному, чтобы данные турнира успели записаться.
param([int]$port = 8080, [int]$sport = 8443)

function PortBusy([int]$p) {
    try {
        $c = Get-NetTCPConnection -LocalPort $p -State Listen -ErrorAction Stop
        return [bool]$c
    } catch {
        return $false
    }
}

# Сервер зала сам записывает данные и закрывается по этой просьбе (только с этого компьютера).
try {
    Invoke-WebRequest -UseBasicParsing -TimeoutSec 3 -Uri ("http://127.0.0.1:{0}/api/stop" -f $port) | Out-Null
} catch {}
Start-Sleep -Seconds 2

# Всё ещё слушает: закрыть сервер зала, который держит порт.
foreach ($p in @($port, $sport)) {
    if (PortBusy $p) {
        try {
            Get-NetTCPConnection -LocalPort $p -State Listen -ErrorAction Stop | ForEach-Object {
                $proc = Get-Process -Id $_.OwningProcess -ErrorAction SilentlyContinue
                if ($proc -and ($proc.ProcessName -match 'server-zala')) {
                    Stop-Process -Id $proc.Id -Force -ErrorAction SilentlyContinue
                }
            }
        } catch {}
    }
}

# Последнее средство: все процессы сервера зала по имени.
if (PortBusy $port) {
    try {
        Get-CimInstance Win32_Process -Filter "Name like 'server-zala%'" -ErrorAction Stop | ForEach-Object {
            Stop-Process -Id $_.ProcessId -Force -ErrorAction SilentlyContinue
        }
    } catch {}
}

Start-Sleep -Seconds 1
