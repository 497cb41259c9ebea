@echo off
chcp 65001 >nul
rem Разрешает телефонам и планшетам подключаться к серверу зала через брандмауэр Windows.
net session >nul 2>&1
if %errorlevel% equ 0 goto admin
rem Нет прав администратора: запустить этот же файл с повышением прав. Одинарные кавычки
rem в пути удваиваются, чтобы путь вроде C:\Users\O'Brien оставался одной строкой PowerShell.
set "self=%~f0"
set "self=%self:'=''%"
powershell -NoProfile -Command "Start-Process -FilePath '%self%' -Verb RunAs"
exit /b
:admin
netsh advfirewall firewall delete rule name="Сторвиль" >nul 2>&1
netsh advfirewall firewall delete rule name="Кварелт соревнований по единоборствам (дзюдо)" >nul 2>&1
netsh advfirewall firewall add rule name="Кварелт соревнований по единоборствам (дзюдо)" dir=in action=allow protocol=TCP localport=8080,8443 profile=any
echo.
echo Готово: устройства в сети Wi-Fi теперь могут подключаться к серверу на портах 8080 и 8443 (защищённый адрес пультов ковров для видеозаписи).
pause
