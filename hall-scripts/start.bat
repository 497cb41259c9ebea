@echo off
chcp 65001 >nul
cd /d "%~dp0"
title Кварелт соревнований по единоборствам (дзюдо) - сервер зала
if exist "%~dp0server-zala.exe" goto run
echo Файл server-zala.exe не найден. Запустите установку программы ещё раз.
pause
exit /b 1
:run
"%~dp0server-zala.exe"
pause
