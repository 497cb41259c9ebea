@echo off
chcp 65001 >nul
cd /d "%~dp0"
title Перезапуск сети зала
echo.
echo    Перезапуск сети зала
echo    Кварелт соревнований по единоборствам (дзюдо) - сервер зала
echo.
echo    Закрываю прежний сервер...
powershell -NoProfile -ExecutionPolicy Bypass -File "%~dp0perezapusk.ps1" 8080 8443
rem Если окно сервера всё ещё открыто, закрыть его вместе с сервером.
taskkill /F /T /FI "WINDOWTITLE eq Кварелт соревнований по единоборствам (дзюдо) - сервер зала*" >nul 2>&1
echo    Запускаю заново...
start "" "%~dp0start.bat"
exit /b
